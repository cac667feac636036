/*
 * Fills text objects with data, measures and draws them, and writes them to prepared pages and
 * templates. While printing, BeforePrint keeps the template text, GetData puts the field's or the
 * evaluated text in its place, applies a highlight and passes overflow on, and AfterPrint brings
 * text and look back. The text held by the object changes at each of these stages, so a step that
 * alters it temporarily has to restore it. Measuring and drawing share one text layout, which is
 * locked and given its parameters anew for each use. A split text goes through InitPart, DrawPart
 * and Diff, which hand the paragraph flags from part to part. Post-processed text is stored as a
 * number and turned back into its value later.
 */
#include "report/vqxMemoView.h"

#include <cmath>

#include "base/vqxClassDef.h"
#include "base/vqxDateTime.h"
#include "base/vqxFormat.h"
#include "base/vqxFormatFloat.h"
#include "base/vqxFormatSettings.h"
#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "platform/vqxCanvas.h"
#include "platform/vqxFont.h"
#include "report/data/vqxDBSet.h"
#include "report/res/vqxRes.h"
#include "report/vqxCustomPreviewPages.h"
#include "report/script/vqxBrackets.h"
#include "report/vqxReport.h"
#include "report/vqxVariables.h"
#include "report/vqxStyles.h"
#include "report/vqxXML.h"
#include "script/zq_ioperators.h"
#include "text/vqxDrawText.h"

namespace vqx {
namespace {

constexpr std::string_view kDuplicateMerges[] = {"dmShow", "dmHide", "dmClear", "dmMerge"};

int RoundInt(double v) { return static_cast<int>(Round(v)); }

RectD ToRectD(const TvqxTextRect& r) {
  return {static_cast<double>(r.Left), static_cast<double>(r.Top), static_cast<double>(r.Right),
          static_cast<double>(r.Bottom)};
}

// Stands for "no limit" when measuring, yet it is a finite box of 10000 by 10000.
constexpr RectD kUnbounded{0, 0, 10000, 10000};

// Brackets a use of the shared text layout.
class LayoutLock {
public:
  // The destructor gives the lock back, so an early return or an exception while measuring cannot
  // leave the layout locked. Copying is barred because a second copy would unlock it again.
  explicit LayoutLock(TvqxDrawText& layout) : FLayout(layout) { FLayout.Lock(); }
  ~LayoutLock() { FLayout.Unlock(); }
  LayoutLock(const LayoutLock&) = delete;
  LayoutLock& operator=(const LayoutLock&) = delete;

private:
  TvqxDrawText& FLayout;
};

}  // namespace

const EnumInfo kDuplicateMergeInfo{"TvqxDuplicateMerge", kDuplicateMerges};

// The look a highlight replaced, put back after printing.
struct TvqxCustomMemoView::SavedLook {
  // A copy owned by this struct, since applying a highlight may replace the object's own fill.
  std::unique_ptr<TvqxCustomFill> Fill;
  TFont Font;
  TvqxFrame Frame;
  bool Visible = true;
};

// DiffRuleCovers answers true for each name found here. A new property that a printed copy can
// change therefore also needs a line in Diff; otherwise it counts as covered without being
// written.
const ClassInfo& TvqxCustomMemoView::StaticClass() {
  using T = TvqxCustomMemoView;
  static const ClassInfo info =
      ClassDef<T, TvqxStretcheable>("TvqxCustomMemoView")
          .Prop<&T::FFirstParaBreak>("FirstParaBreak").Default(false)
          .Prop<&T::FLastParaBreak>("LastParaBreak").Default(false)
          .Prop<&TvqxCustomMemoView::FCursor>("Cursor").Type("TCursor").Default(0)
          .Prop<&TvqxCustomMemoView::FTagStr>("TagStr")
          .Prop<&TvqxView::URL, &TvqxView::SetURL>("URL").NotStored()
          // What the text objects publish; the system text hides part of it.
          .Prop<&T::FAutoWidth>("AutoWidth").Default(false)
          .Prop<&T::FAllowExpressions>("AllowExpressions").Default(true)
          .Prop<&T::FAllowHTMLTags>("AllowHTMLTags").Default(false)
          .Prop<&TvqxView::BrushStyle, &TvqxView::SetBrushStyle>("BrushStyle").Enum(kBrushStyleInfo).NotStored()
          .Prop<&T::FCharSpacing>("CharSpacing").Stored<&T::IsCharSpacingStored>()
          .Prop<&T::FClipped>("Clipped").Default(true)
          .Prop<&TvqxView::Color, &TvqxView::SetColor>("Color").Type("TColor").NotStored()
          .Prop<&TvqxCustomMemoView::FDataField>("DataField")
          .Prop<&TvqxView::DataSet, &TvqxView::SetDataSet>("DataSet")
          .Prop<&TvqxCustomMemoView::FDataSetName>("DataSetName")
          .Prop<&T::DisplayFormat, &T::SetDisplayFormat>("DisplayFormat").Stored<&T::IsDisplayFormatStored>()
          .Prop<&T::FExpressionDelimiters>("ExpressionDelimiters").Stored<&T::IsDelimitersStored>()
          .Prop<&T::FlowTo, &T::SetFlowTo>("FlowTo")
          .Prop<&T::GetFont, &T::PutFont>("Font").Stored<&TvqxComponent::IsFontStored>()
          .Prop<&TvqxView::Frame, &TvqxView::SetFrame>("Frame")
          .Prop<&TvqxView::FillType, &TvqxView::SetFillType>("FillType").Enum(kFillTypeInfo).Default(ftBrush)
          .Prop<&TvqxView::Fill, &TvqxView::SetFill>("Fill")
          .Prop<&T::FGapX>("GapX").Stored<&T::IsGapXStored>()
          .Prop<&T::FGapY>("GapY").Stored<&T::IsGapYStored>()
          .Prop<&T::FHAlign>("HAlign").Enum(kHAlignInfo).Default(haLeft)
          .Prop<&T::FHideZeros>("HideZeros").Default(false)
          .Prop<&T::Highlight, &T::SetHighlight>("Highlight").Stored<&T::IsHighlightStored>()
          .Prop<&T::FLineSpacing>("LineSpacing").Stored<&T::IsLineSpacingStored>()
          .Prop<&T::FMemo>("Memo").NotStored()
          .Prop<&T::FParagraphGap>("ParagraphGap").Stored<&T::IsParagraphGapStored>()
          .Prop<&TvqxComponent::ParentFont, &TvqxComponent::SetParentFont>("ParentFont").Default(true)
          .Prop<&TvqxView::Processing, &TvqxView::SetProcessing>("Processing")
          .Prop<&T::Rotation, &T::SetRotation>("Rotation").Default(0)
          .Prop<&T::FRTLReading>("RTLReading").Default(false)
          .Prop<&T::Style, &T::SetStyle>("Style")
          .Prop<&T::FSuppressRepeated>("SuppressRepeated").Default(false)
          .Prop<&T::FDuplicates>("Duplicates").Enum(kDuplicateMergeInfo).Default(dmShow)
          .Prop<&T::Underlines, &T::SetUnderlines>("Underlines").Default(false)
          .Prop<&T::FUnderlinesTextMode>("UnderlinesTextMode").Enum(kUnderlinesTextModeInfo).Default(ulmNone)
          .Prop<&T::FUseDefaultCharset>("UseDefaultCharset").Default(false)
          .Prop<&T::FWordBreak>("WordBreak").Default(false)
          .Prop<&T::FWordWrap>("WordWrap").Default(true)
          .Prop<&T::FWysiwyg>("Wysiwyg").Default(true)
          .Prop<&T::FVAlign>("VAlign").Enum(kVAlignInfo).Default(vaTop)
          .Build();
  return info;
}

const ClassInfo& TvqxMemoView::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxMemoView, TvqxCustomMemoView>("TvqxMemoView").Build();
  return info;
}

const ClassInfo& TvqxSysMemoView::StaticClass() {
  // Hiding concerns the published list. The inherited fields stay in use: FAllowExpressions, for
  // one, still decides whether GetData evaluates the text.
  static const ClassInfo info = ClassDef<TvqxSysMemoView, TvqxCustomMemoView>("TvqxSysMemoView")
                                    .Hide("AllowExpressions")
                                    .Hide("AllowHTMLTags")
                                    .Hide("BrushStyle")
                                    .Hide("Clipped")
                                    .Hide("DataField")
                                    .Hide("DataSet")
                                    .Hide("DataSetName")
                                    .Hide("ExpressionDelimiters")
                                    .Hide("FlowTo")
                                    .Hide("LineSpacing")
                                    .Hide("ParagraphGap")
                                    .Hide("Processing")
                                    .Hide("Underlines")
                                    .Hide("UnderlinesTextMode")
                                    .Hide("UseDefaultCharset")
                                    .Hide("WordBreak")
                                    .Hide("Wysiwyg")
                                    .MoveBefore("VAlign", "WordWrap")
                                    .Build();
  return info;
}

TvqxCustomMemoView::TvqxCustomMemoView(TComponent* owner) : TvqxStretcheable(owner) {
  FComponentStyle.Exclude(cstFullDiff);
  FComponentStyle.Include(cstNestedProps);
  // Agrees with the default of true published for ParentFont.
  SetParentFont(true);
}

// Defaulted here, where SavedLook is a complete type; a std::unique_ptr cannot destroy a type that
// is merely declared.
TvqxCustomMemoView::~TvqxCustomMemoView() = default;

std::string TvqxCustomMemoView::GetDescription() const { return vqxResources().Get("obText"); }
std::string TvqxSysMemoView::GetDescription() const { return vqxResources().Get("obSysText"); }

void TvqxCustomMemoView::Notification(TComponent* component, TOperation operation) {
  TvqxStretcheable::Notification(component, operation);
  // GetData writes through FFlowTo, so the link must go when the object it points to is removed.
  if (operation == TOperation::opRemove) ClearLink(FFlowTo, component);
}

// ---- formats, highlights, style -----------------------------------------------------------------

TvqxFormat& TvqxCustomMemoView::DisplayFormat() const {
  // Asking for the format creates it, so even this const call can take the count from 0 to 1. Diff
  // allows for that by treating a source without formats as one holding the default.
  if (FFormats.Count() == 0) FFormats.Add();
  return FFormats[0];
}

TvqxHighlight& TvqxCustomMemoView::Highlight() const {
  if (FHighlights.Count() == 0) FHighlights.Add();
  return FHighlights[0];
}

bool TvqxCustomMemoView::IsHighlightStored() const {
  // One highlight with a non-blank condition is stored as a plain property; two or more go through
  // WriteNestedProperties as a collection. An entry that exists just because Highlight() was
  // called has no condition and is not stored.
  return FHighlights.Count() == 1 && !TrimView(FHighlights[0].Condition).empty();
}

// Has to run before ApplyHighlight. Copies taken afterwards would hold the highlighted look, and
// restoring them would change nothing.
void TvqxCustomMemoView::SavePreHighlightState() {
  FHighlightActivated = true;
  FSavedLook = std::make_unique<SavedLook>();
  vqxAssignFill(FSavedLook->Fill, Fill());
  FSavedLook->Font.Assign(Font());
  FSavedLook->Frame.Assign(Frame());
  FSavedLook->Visible = Visible();
}

// Font, fill and frame are taken over only when their flags say so, but visibility is copied
// regardless. A highlight can thus hide the object without touching anything else.
void TvqxCustomMemoView::ApplyHighlight(const TvqxHighlight* h) {
  if (!h) return;
  if (h->ApplyFont) SetFont(h->Font());
  if (h->ApplyFill) SetFill(h->Fill());
  if (h->ApplyFrame) SetFrame(h->Frame());
  SetVisible(h->Visible);
}

// Dropping the saved look at the end makes a second call harmless: it clears the flag and returns.
void TvqxCustomMemoView::RestorePreHighlightState() {
  FHighlightActivated = false;
  if (!FSavedLook) return;
  SetFill(*FSavedLook->Fill);
  SetFont(FSavedLook->Font);
  SetFrame(FSavedLook->Frame);
  SetVisible(FSavedLook->Visible);
  FSavedLook.reset();
}

void TvqxCustomMemoView::ApplyPreviewHighlight() {
  // Goes by the stored Active flag of the first highlight and evaluates no condition. No look is
  // saved beforehand, so RestorePreHighlightState does not undo this.
  if (FHighlights.Count() && FHighlights[0].Active) ApplyHighlight(&FHighlights[0]);
}

// The name is kept even without a report to look it up in. ApplyStyle ignores a null style, and
// the current look then stays.
void TvqxCustomMemoView::SetStyle(const std::string& style) {
  FStyle = style;
  if (const TvqxReport* report = Report()) ApplyStyle(report->Styles().Find(style));
}

void TvqxCustomMemoView::ApplyStyle(const TvqxStyleItem* style) {
  if (!style) return;
  if (style->ApplyFill) SetFill(style->Fill());
  if (style->ApplyFont) SetFont(style->Font());
  if (style->ApplyFrame) SetFrame(style->Frame());
}

namespace {

// One character (code point) that differs from the settings' own, else nothing.
std::string_view OwnSeparator(const std::string& wanted, const std::string& platform) {
  // The result points into the wanted text, so the format must outlive it. With "," wanted and "."
  // in the settings it is ","; a wanted text of two characters gives nothing, which means the
  // settings' separator stays.
  return utf8::Length(wanted) == 1 && wanted != platform ? std::string_view(wanted) : std::string_view();
}

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  for (size_t at = 0;;) {
    // An empty search text would be found at each position without moving on, so it counts as not
    // found and the text comes back unchanged.
    const size_t next = what.empty() ? std::string_view::npos : text.find(what, at);
    out.append(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) return out;
    out.append(with);
    at = next + what.size();
  }
}

// A picture ("#,##0.00"), an integer printf-style directive ("%d") or a float one ("%2.2n"),
// then the format's own decimal and thousand separators.
std::string FormatNumber(const Variant& value, const TvqxFormat& f) {
  const FormatSettings& fs = vqxFormatSettings();
  std::string text;
  const std::string& pic = f.FormatStr;
  // The order of the tests matters. "0.00" is a picture because it starts with 0, while "%2.0n"
  // fails both picture tests and reaches the float branch.
  if (pic.find('#') != std::string::npos || (!pic.empty() && pic[0] == '0')) {
    text = vqxFormatFloat(pic, value.ToDouble());
  } else if (pic.find('d') != std::string::npos || pic.find('u') != std::string::npos) {
    // The argument is converted first, so that an integer directive gets an integer and the branch
    // below gets a double.
    const Variant arg(value.ToInt());
    text = vqxFormat(pic, {&arg, 1});
  } else {
    const Variant arg(value.ToDouble());
    text = vqxFormat(pic, {&arg, 1});
  }
  const std::string_view decimal = OwnSeparator(f.DecimalSeparator, fs.DecimalSeparator);
  const std::string_view thousand = OwnSeparator(f.ThousandSeparator, fs.ThousandSeparator);
  // The text is split at the last decimal separator before anything is replaced, because the two
  // separators may simply trade places. With "." and "," in the settings and the reverse wanted,
  // "1,234.50" splits into "1,234" and "50" and becomes "1.234,50". Replacing over the whole text
  // in turn would mix up the two.
  const size_t point = decimal.empty() ? std::string::npos : text.rfind(fs.DecimalSeparator);
  const auto separate = [&](std::string_view part) {
    return thousand.empty() ? std::string(part) : ReplaceAll(part, fs.ThousandSeparator, thousand);
  };
  if (point == std::string::npos) return separate(text);
  return separate(std::string_view(text).substr(0, point)) + std::string(decimal) +
         separate(std::string_view(text).substr(point + fs.DecimalSeparator.size()));
}

}  // namespace

// A null value gives empty text whatever the kind. A null format means the object's first one,
// which DisplayFormat creates if need be.
std::string TvqxCustomMemoView::FormatData(const Variant& value, const TvqxFormat* format) const {
  if (value.IsNull()) return {};
  const TvqxFormat& f = format ? *format : DisplayFormat();
  switch (f.Kind) {
    case fkNumeric:
      return FormatNumber(value, f);
    case fkDateTime:
      return FormatDateTime(f.FormatStr, value.ToDateTime());
    case fkBoolean: {
      // "false text,true text"
      const size_t comma = f.FormatStr.find(',');
      // "No,Yes" gives "Yes" for true and "No" for false. Without a comma the whole text stands
      // for false, and true gives an empty text.
      if (value.ToBool()) return comma == std::string::npos ? std::string() : utf8::Copy(std::string_view(f.FormatStr).substr(comma + 1), 1, 255);
      return f.FormatStr.substr(0, comma);
    }
    case fkText:
      break;
  }
  return value.ToString();
}

// ---- evaluating --------------------------------------------------------------------------------

namespace {

// The comparison is made in single precision, so a remainder as tiny as 1e-50 counts as zero while
// 0.001 does not. A string is not taken for zero, even "0".
bool IsZero(const Variant& value) {
  return !value.IsEmptyOrNull() && !value.IsString() && value.IsNumeric() &&
         static_cast<float>(value.ToDouble()) == 0.0f;
}

// The kind letters of a format written after " #" in an expression.
TvqxFormatKind FormatKindOf(char letter) noexcept {
  switch (letter) {
    case 'N': case 'n': return fkNumeric;
    case 'D': case 'd': case 'T': case 't': return fkDateTime;
    case 'B': case 'b': return fkBoolean;
    default: return fkText;
  }
}

// The index of `what` (ASCII letters matched ignoring case) in `text` from `from`.
size_t FindText(std::string_view text, std::string_view what, size_t from) {
  // Folds ASCII letters alone; the bytes of multi-byte UTF-8 characters must match exactly.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  // Written as a sum because text.size() - what.size() would wrap round to a huge number when the
  // text is the shorter one.
  for (size_t at = from; at + what.size() <= text.size(); ++at) {
    size_t k = 0;
    while (k < what.size() && lower(text[at + k]) == lower(what[k])) ++k;
    if (k == what.size()) return at;
  }
  return std::string::npos;
}

// Replaces every `macro` (ignoring case) by `value`; false when there was none.
bool ReplaceMacro(std::string& text, std::string_view macro, std::string_view value) {
  bool found = false;
  // The search goes on behind the inserted value. A value that itself contains the macro is
  // therefore not expanded again, which could otherwise go on for ever.
  for (size_t at = 0; (at = FindText(text, macro, at)) != std::string::npos; at += value.size()) {
    text.replace(at, macro.size(), value);
    found = true;
  }
  return found;
}

}  // namespace

// One bracketed expression of a text, with what evaluating it reads off it beforehand.
struct TvqxCustomMemoView::ParsedExpression {
  // The offsets count from the start of the parsed source, and the view below points into the
  // string that was parsed, so a part is usable only as long as that string is.
  size_t LiteralBegin = 0, LiteralEnd = 0;  // the plain text before it, in the source
  std::string_view Expr;                    // without its picture, in the source
  std::unique_ptr<TvqxFormat> Picture;      // the format written after " #", when there is one
  std::string_view Macro;                   // a page total, left as a macro for the page
};

struct TvqxCustomMemoView::ParsedText {
  // The parts hold views into Source, so it must not change once they are filled. ParseText
  // creates this struct on the heap and passes just the pointer around, which keeps the views
  // valid even for a short string stored inside the object.
  std::string Source, Open, Close;
  bool Expands = false;  // whether the opening delimiter occurs: the text is then filled in
  std::vector<ParsedExpression> Parts;
  size_t TailBegin = 0;  // the plain text after the last expression
};

namespace {

// Whether `lines` hold `text`, read as their Text (each line ended by "\r\n").
bool HoldText(const StringList& lines, std::string_view text) noexcept {
  for (const std::string& line : lines.Lines()) {
    // The length test has to come first: compare throws when its start lies past the end, and this
    // function is noexcept. The lines "ab" and "c" match "ab\r\nc\r\n" but not "ab\r\nc".
    if (text.size() < line.size() + 2 || text.compare(0, line.size(), line) != 0 ||
        text.compare(line.size(), 2, "\r\n") != 0)
      return false;
    text.remove_prefix(line.size() + 2);
  }
  return text.empty();
}

}  // namespace

// The order of the steps counts. The text and FValue come first because highlight conditions read
// the value; suppressing repeats needs the finished text; flowing on comes last, so that the next
// object receives evaluated text. Without a report the text stays as it is.
void TvqxCustomMemoView::GetData() {
  TvqxStretcheable::GetData();
  TvqxReport* report = Report();
  if (!report) return;
  if (FFormats.Count() == 0) FFormats.Add();
  if (IsDataField()) {
    TvqxDataSet& ds = *DataSet();
    if (ds.IsBlobField(FDataField)) {
      FMemo.Clear();
      ds.AssignBlobTo(FDataField, TvqxBlobTarget{&FMemo, nullptr});
    } else {
      FValue = ds.GetValue(FDataField);
      // A format of kind text leaves the wording to the data set; the other kinds format the raw
      // value with the first format.
      SetText(DisplayFormat().Kind != fkText ? FormatData(FValue) : ds.GetDisplayText(FDataField));
      if (FHideZeros && IsZero(FValue)) SetText({});
    }
  } else if (FAllowExpressions) {
    const std::string_view delimiters = FExpressionDelimiters;
    // "[,]" gives "[" and "]". Without a comma the whole setting is the opening delimiter and the
    // closing one is empty.
    const size_t comma = delimiters.find(',');
    const std::string_view open = delimiters.substr(0, comma);
    const std::string_view close = comma == std::string_view::npos ? std::string_view() : delimiters.substr(comma + 1);
    // This local pointer keeps source and parts alive through the loop, even if FParsedText is
    // replaced in the meantime.
    const std::shared_ptr<const ParsedText> parsed = ParseText(open, close);
    if (parsed->Expands) {
      const std::string_view source = parsed->Source;
      std::string out;
      out.reserve(source.size() + 16 * parsed->Parts.size());
      size_t index = 0;
      for (const ParsedExpression& part : parsed->Parts) {
        out.append(source.substr(part.LiteralBegin, part.LiteralEnd - part.LiteralBegin));
        out.append(Evaluate(report, part, FFormats[index]));
        // Expressions take the formats in turn, and the last format serves all that remain: four
        // expressions with two formats use 0, 1, 1, 1. A page macro uses up its turn as well.
        if (index + 1 < FFormats.Count()) ++index;
      }
      out.append(source.substr(parsed->TailBegin));
      SetText(out);
    }
  }
  // Conditions see the unformatted value; in a text with several expressions that is the one
  // evaluated last.
  report->SetLocalValue(FValue);
  // The first condition that holds wins and the later ones are not evaluated, so the order of the
  // highlights is their priority.
  for (size_t i = 0; i < FHighlights.Count(); ++i) {
    TvqxHighlight& h = FHighlights[i];
    if (h.Condition.empty()) continue;
    Variant hit;
    zqBinaryOp(TzqOp::Eq, report->Calc(h.Condition), Variant(true), hit);
    if (hit.ToBool()) {
      SavePreHighlightState();
      ApplyHighlight(&h);
      break;
    }
  }
  if (FSuppressRepeated) {
    const Variant text(Text());
    // FLastValue keeps the last text that was shown, not the blank put in its place. The run A, A,
    // A, B, A prints as A, blank, blank, B, A.
    if (text == FLastValue) SetText({});
    else FLastValue = text;
  }
  // What does not fit flows on into the next object of the chain, already evaluated.
  if (FFlowTo && !ClosesFlowLoop()) {
    // DrawPart leaves what fits in this object and the rest in FPartMemo. Expressions are switched
    // off in the next object because brackets in the passed text are data by now and must not be
    // evaluated a second time.
    InitPart();
    DrawPart();
    FFlowTo->SetText(FPartMemo);
    FFlowTo->SetAllowExpressions(false);
  }
}

// A chain of FlowTo that comes back to where it started is cut before its first object (the
// earliest on the band), which would otherwise lose its text to the end of the chain.
bool TvqxCustomMemoView::ClosesFlowLoop() const {
  const TvqxComponent* parent = Parent();
  const auto order = [&](const TvqxCustomMemoView* m) {
    return parent ? parent->Objects().IndexOf(m) : std::ptrdiff_t(0);
  };
  const TvqxCustomMemoView* head = this;
  const TvqxCustomMemoView* m = FFlowTo;
  // Objects 0, 1 and 2 linked 0 to 1 to 2 to 0 give true for 2 alone, as its next object is the
  // earliest; 0 and 1 pass their text on. The step limit ends the walk when the chain runs into a
  // loop that does not contain this object, and the answer is then false.
  for (int steps = 0; m && steps < 10000; m = m->FFlowTo, ++steps) {
    if (m == this) return FFlowTo == head;
    if (order(m) < order(head)) head = m;
  }
  return false;
}

std::shared_ptr<const TvqxCustomMemoView::ParsedText> TvqxCustomMemoView::ParseText(std::string_view open,
                                                                                   std::string_view close) {
  // The parse is reused while delimiters and text are unchanged. That is the usual case from one
  // record to the next, since AfterPrint puts the template text back.
  if (FParsedText && FParsedText->Open == open && FParsedText->Close == close && HoldText(FMemo, FParsedText->Source))
    return FParsedText;
  auto parsed = std::make_shared<ParsedText>();
  parsed->Source = Text();
  parsed->Open = open;
  parsed->Close = close;
  // An empty opening delimiter has to be ruled out first, because find reports an empty string as
  // present in any text.
  parsed->Expands = !open.empty() && parsed->Source.find(open) != std::string::npos;
  const std::string_view source = parsed->Source;
  // Each call back brings the range of plain text before an expression and the expression itself;
  // the result is where the plain text after the last one begins.
  parsed->TailBegin = vqxScanBrackets(source, open, close, [&](size_t from, size_t to, std::string_view expr) {
    ParsedExpression& part = parsed->Parts.emplace_back();
    part.LiteralBegin = from;
    part.LiteralEnd = to;
    ParseExpression(expr, part);
  });
  FParsedText = std::move(parsed);
  return FParsedText;
}

void TvqxCustomMemoView::ParseExpression(std::string_view expr, ParsedExpression& out) {
  // "Price #n%2.2n" splits into the expression "Price" and a numeric format "%2.2n". A ")"
  // anywhere after the " #" means the mark belongs to the expression, as in "F('a #1')", and
  // nothing is split off.
  if (const size_t hash = expr.find(" #"); hash != std::string_view::npos &&
                                           expr.find(')', hash) == std::string_view::npos) {
    std::string_view picture = expr.substr(hash + 2);
    expr = expr.substr(0, hash);
    out.Picture = std::make_unique<TvqxFormat>();
    TvqxFormat& own = *out.Picture;
    // A bare " #" with nothing behind it is accepted and gives a text format with an empty
    // picture.
    own.Kind = picture.empty() ? fkText : FormatKindOf(picture[0]);
    own.FormatStr = utf8::Copy(picture.substr(picture.empty() ? 0 : 1), 1, 255);
    if (own.Kind == fkNumeric) {
      // A picture written with "," (or "-") for the point uses that character as the
      // decimal separator.
      for (char& c : own.FormatStr)
        if (c == ',' || c == '-' || c == '.') {
          // "%2,2n" becomes "%2.2n" with "," as separator, since the formatting routine is given a
          // point. When several of these characters occur, all become points and the last one sets
          // the separator.
          own.DecimalSeparator = std::string(1, c);
          c = '.';
        }
    }
  }
  out.Expr = expr;
  const std::string_view trimmed = TrimView(expr);
  // The macro is written with square brackets whatever delimiters the object uses, because
  // vqxExpandPageMacros searches for exactly that form.
  if (SameText(trimmed, "TOTALPAGES#")) out.Macro = "[TotalPages#]";
  else if (SameText(trimmed, "COPYNAME#")) out.Macro = "[CopyName#]";
}

// A page macro is handed back before anything is calculated and leaves FValue alone. Otherwise
// FValue keeps the raw result for the highlight conditions, and a hidden zero is caught before
// formatting could turn it into text. The expression's own picture takes precedence over the
// format passed in.
std::string TvqxCustomMemoView::Evaluate(TvqxReport* report, const ParsedExpression& expr, const TvqxFormat& format) {
  if (!expr.Macro.empty()) return std::string(expr.Macro);
  if (!report) return {};
  FValue = report->Calc(expr.Expr);
  if (FHideZeros && IsZero(FValue)) return {};
  return FormatData(FValue, expr.Picture ? expr.Picture.get() : &format);
}

// Takes a single expression without delimiters along the same path as GetData, but without the
// cache. The parsed parts point into expr, which therefore has to last until Evaluate returns.
std::string TvqxCustomMemoView::CalcAndFormat(std::string_view expr, const TvqxFormat& format) {
  ParsedExpression parsed;
  ParseExpression(expr, parsed);
  return Evaluate(Report(), parsed, format);
}

std::string vqxExpandPageMacros(std::string_view text, int totalPages, int copyNo) {
  std::string out(text);
  // Both macros start with "[", so a text without one needs no search.
  if (out.find('[') == std::string::npos) return out;
  ReplaceMacro(out, "[TOTALPAGES#]", std::to_string(totalPages));
  if (FindText(out, "[COPYNAME#]", 0) != std::string::npos) {
    // Copy 2 looks up the variable "CopyName2". An unset one removes the macro instead of leaving
    // it in the text.
    const Variant name = vqxGlobalVariables().Get("CopyName" + std::to_string(copyNo));
    ReplaceMacro(out, "[COPYNAME#]", name.IsEmptyOrNull() ? std::string() : name.ToString());
  }
  return out;
}

void TvqxCustomMemoView::ExtractMacros() {
  if (!FAllowExpressions) return;
  const std::string text = Text();
  // The page total and copy number must be set before this runs, because the macros are gone from
  // the text afterwards.
  if (std::string expanded = vqxExpandPageMacros(text, FTotalPages, FCopyNo); expanded != text) SetText(expanded);
}

// Works on a copy, so the object keeps its macro. The form replaced here has no "#", and just its
// first occurrence is filled in; 12 is the length of "[TOTALPAGES]".
std::string TvqxCustomMemoView::GetComponentText() const {
  std::string text = Text();
  if (FAllowExpressions)
    if (const size_t at = FindText(text, "[TOTALPAGES]", 0); at != std::string::npos)
      text.replace(at, 12, std::to_string(FTotalPages));
  return text;
}

bool TvqxCustomMemoView::IsPostProcessAllowed() const {
  return FDuplicates != dmShow || Processing().ProcessAt != paDefault;
}

namespace {

// The text as one value: without the line end the last line carries.
std::string ContentOf(const TvqxCustomMemoView& memo) {
  std::string text = memo.Text();
  // Removes a single line end, so an empty last line survives: "a\r\n\r\n" becomes "a\r\n".
  if (text.ends_with("\r\n")) text.resize(text.size() - 2);
  return text;
}

}  // namespace

void TvqxCustomMemoView::SaveContentToDictionary(TvqxReport&, TvqxCustomPostProcessor& postProcessor) {
  const TvqxComponent* band = Parent();
  const std::string bandName = band ? band->Name() : std::string();
  // A bound field's text is already its formatted value, so it is kept as shown.
  const bool postProcess = IsPostProcessAllowed() && !bandName.empty();
  const int index = postProcessor.Add(bandName, Name(), ContentOf(*this), Processing().ProcessAt, this, postProcess);
  // From here on the object's text is the number of its value: index 7 leaves "7", which
  // LoadContentFromDictionary reads back. With -1 the text stays as it is.
  if (index != -1) SetText(IntToStr(index));
}

bool TvqxCustomMemoView::LoadContentFromDictionary(TvqxReport&, TvqxCustomMacrosItem& item) {
  // Each object is resolved once. A second pass could take a resolved value such as "12" for
  // another index.
  if (FMacroLoaded) return false;
  FMacroLoaded = true;
  std::int32_t n = 0;
  // Text that is not an integer, or a number without a value, leaves the object unchanged and not
  // dropped.
  const std::string* value = TryStrToInt(TrimView(ContentOf(*this)), n) ? item.Value(n) : nullptr;
  if (!value) return false;
  // The same value number as the copy before: the same value printed again.
  const bool repeated = n == item.LastIndex();
  SetText(FDuplicates == dmClear && repeated ? std::string() : *value);
  bool drop = false;
  // When merging, the first copy is stretched to the bottom of this one: a first copy at 100 and a
  // duplicate at 140 with height 20 make it 60 high. Hidden and merged duplicates are reported for
  // dropping, while a cleared one stays as an empty box.
  if (FDuplicates != dmShow && repeated) {
    // The first copy grows over the duplicates below it.
    if (TvqxView* first = item.PreviousCopy(); first && FDuplicates == dmMerge)
      first->SetHeight(AbsTop() - first->AbsTop() + Height());
    drop = FDuplicates != dmClear;
  }
  // Set only when a new value begins, so that it keeps pointing at the first copy of a run, the
  // one that merging stretches.
  if (!repeated) item.SetPreviousCopy(this);
  item.SetLastIndex(n);
  return drop;
}

void TvqxCustomMemoView::ProcessDictionary(TvqxCustomMacrosItem& item, TvqxReport& report, TvqxCustomPostProcessor&) {
  // The template object computes the value again and is left as it was, whatever happens.
  struct Restore {
    TvqxCustomMemoView& Memo;
    TvqxReport& Report;
    std::string Text, CurObject;
    bool Highlighted;
    ~Restore() {
      // Undoes a highlight only if this recalculation applied it; one that was active before is
      // left in place.
      if (Memo.FHighlightActivated && !Highlighted) Memo.RestorePreHighlightState();
      Memo.SetText(Text);
      Report.SetCurObject(CurObject);
    }
  } restore{*this, report, Text(), report.CurObject(), FHighlightActivated};
  report.SetCurObject(Name());
  GetData();
  report.DoNotifyEvent(this, FOnAfterData);
  // Runs while the computed text is still in the object, as the guard puts the old text back on
  // return. It overwrites the value under the item's last index, the number that printed copies
  // carry.
  item.SetValue(item.LastIndex(), ContentOf(*this));
}

// Brings an angle into 0 to 359. The % operator keeps the sign, so 360 is added before the second
// one: -90 becomes 270, 450 becomes 90 and 360 becomes 0.
void TvqxCustomMemoView::SetRotation(std::int32_t degrees) { FRotation = ((degrees % 360) + 360) % 360; }

// The flag is a simple view of the text mode. Switching it on keeps a mode already chosen and
// picks one only when there was none.
void TvqxCustomMemoView::SetUnderlines(bool on) {
  if (!on) FUnderlinesTextMode = ulmNone;
  else if (FUnderlinesTextMode == ulmNone) FUnderlinesTextMode = ulmUnderlinesAll;
}

// ---- text geometry ------------------------------------------------------------------------------

TvqxTextRect TvqxCustomMemoView::CalcTextRect(double offsetX, double offsetY, double scaleX, double scaleY) const {
  const TvqxFrame& f = Frame();
  const TvqxFrameTypes typ = f.Typ();
  const double fw = f.Width();
  const double shadow = f.DropShadow() ? f.ShadowWidth() : 0;
  const int x = RoundInt(AbsLeft() * scaleX + offsetX), y = RoundInt(AbsTop() * scaleY + offsetY);
  // The size is rounded apart from the position, so the offset does not change the object's width
  // in pixels. The shadow is taken off first, which keeps text out of it.
  const int r = x + RoundInt((Width() - shadow) * scaleX);
  const int b = y + RoundInt((Height() - shadow) * scaleY);
  TvqxTextRect t;
  // Frame and gap are rounded separately at the current scale. Without a frame, a 100 by 20 object
  // at the origin with gaps 2 and 1 gives left 2, top 1, right 99 and bottom 20.
  t.Left = x + (typ.Contains(ftLeft) ? RoundInt((fw * scaleX - 1) * 0.5) : 0) + RoundInt(FGapX * scaleX);
  t.Top = y + (typ.Contains(ftTop) ? RoundInt((fw * scaleY - 1) * 0.5) : 0) + RoundInt(FGapY * scaleY);
  t.Right = (typ.Contains(ftRight) ? r - RoundInt(fw * scaleX * 0.5) : r) - RoundInt(FGapX * scaleX) + 1;
  t.Bottom = (typ.Contains(ftBottom) ? b - RoundInt(fw * scaleY * 0.5) : b) - RoundInt(FGapY * scaleY) + 1;
  return t;
}

// What the object needs besides its text, mirroring the insets of CalcTextRect at scale 1; change
// the two together. With a gap of 1 and a frame of width 1 at top and bottom it is 2 + 0 + 0.5 =
// 2.5.
double TvqxCustomMemoView::AdjustCalcHeight() const {
  const TvqxFrame& f = Frame();
  const double fw = f.Width();
  return 2 * FGapY + (f.Typ().Contains(ftTop) ? (fw - 1) * 0.5 : 0) + (f.Typ().Contains(ftBottom) ? fw * 0.5 : 0) +
         (f.DropShadow() ? f.ShadowWidth() : 0);
}

double TvqxCustomMemoView::AdjustCalcWidth() const {
  const TvqxFrame& f = Frame();
  const double fw = f.Width();
  return 2 * FGapX + (f.Typ().Contains(ftLeft) ? (fw - 1) * 0.5 : 0) + (f.Typ().Contains(ftRight) ? fw * 0.5 : 0) +
         (f.DropShadow() ? f.ShadowWidth() : 0);
}

// The layout is shared and still holds the settings of whichever object used it last, so all of
// them are set again. Call this with the layout locked.
void TvqxCustomMemoView::SetLayoutParams(TvqxDrawText& layout) const {
  layout.SetFont(Font());
  layout.SetOptions(FWordWrap, FAllowHTMLTags, FRTLReading, FWordBreak, FClipped, FWysiwyg, FRotation);
  layout.SetGaps(FParagraphGap, FCharSpacing, FLineSpacing);
}

double TvqxCustomMemoView::Measure(bool height) {
  TvqxDrawText& layout = vqxDrawText();
  LayoutLock lock(layout);
  SetLayoutParams(layout);
  // The height wraps in the object's own text width; the width, and a turned text's height,
  // take the text unbounded.
  const bool ownRect = height ? !(FAutoWidth || Turned()) : Turned();
  RectD rect = kUnbounded;
  if (ownRect) {
    FTextRect = CalcTextRect(0, 0, 1, 1);
    rect = ToRectD(FTextRect);
  }
  // Measured at scale 1 with the same rectangle for both roles, so the result is in the object's
  // own units. Frame, gaps and shadow are left for the callers to add.
  layout.SetDimensions(1, 1, 1, rect, rect);
  layout.SetText(FMemo.Lines(), false);
  // In a turned text the lines run along the object's height, so the two measures trade places:
  // its height is the layout's width, and its width the layout's height.
  const bool alongLines = height != Turned();
  return alongLines ? layout.CalcHeight() : layout.CalcWidth();
}

double TvqxCustomMemoView::CalcHeight() { return Round(Measure(true) + AdjustCalcHeight()); }

double TvqxCustomMemoView::CalcWidth() { return Round(Measure(false) + AdjustCalcWidth()); }

// ---- printing -----------------------------------------------------------------------------------

void TvqxCustomMemoView::BeforePrint() {
  TvqxStretcheable::BeforePrint();
  // A bound field needs no copy, since GetData fills its text from the data set again. AfterPrint
  // makes the same distinction, and the two tests must agree.
  if (!IsDataField()) FTempMemo = Text();
}

void TvqxCustomMemoView::AfterPrint() {
  if (!IsDataField()) SetText(FTempMemo);
  if (FHighlightActivated) RestorePreHighlightState();
  TvqxStretcheable::AfterPrint();
}

// Starts a split: the whole text counts as still to be placed. DrawPart then takes off one piece
// per call.
void TvqxCustomMemoView::InitPart() {
  FPartMemo = Text();
  FFirstParaBreak = false;
  FLastParaBreak = false;
}

double TvqxCustomMemoView::DrawPart() {
  TvqxDrawText& layout = vqxDrawText();
  LayoutLock lock(layout);
  SetText(FPartMemo);
  FTextRect = CalcTextRect(0, 0, 1, 1);
  FScaledRect = FTextRect;
  SetDrawParams(layout, 1, 1, 0, 0);
  bool paraBreak = false;
  // What does not fit waits in FPartMemo for the next call, and the object keeps the piece that
  // does. The flag records whether the cut fell inside a paragraph, so that the next piece can go
  // on with it.
  FPartMemo = layout.GetOutBoundsText(paraBreak);
  SetText(layout.GetInBoundsText());
  FLastParaBreak = paraBreak;
  const double unused = layout.UnusedSpace();
  // With a gap of 1 and 12 left over the result is 14. When nothing is left over the full height
  // is returned, not zero.
  return unused != 0 ? 2 * FGapY + unused : Height();
}

void TvqxCustomMemoView::SetDrawParams(TvqxDrawText& layout, double scaleX, double scaleY, double offsetX,
                                       double offsetY) {
  SetLayoutParams(layout);
  // A print scale left over from printing must not affect drawing to other targets.
  if (!IsPrinting()) FPrintScale = 1;
  // At scale 1 without an offset the unscaled rectangle serves both roles, and FScaledRect is not
  // looked at.
  const bool scaled = scaleX != 1 || scaleY != 1 || offsetX != 0 || offsetY != 0;
  layout.SetDimensions(scaleX, scaleY, FPrintScale, ToRectD(FTextRect), ToRectD(scaled ? FScaledRect : FTextRect));
  layout.SetText(FMemo.Lines(), FFirstParaBreak);
  layout.SetParaBreaks(FFirstParaBreak, FLastParaBreak);
}

void TvqxCustomMemoView::BeginDraw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  const TvqxReport* report = Report();
  // The designer is left out so that drawing there does not alter the designed width.
  if (FAutoWidth && !(report && report->IsDesigning())) {
    const double oldWidth = Width();
    SetWidth(Measure(false) + AdjustCalcWidth());
    // Old width minus new, hence negative when the object widens. From 50 to 80 it is -30: a
    // right-aligned object moves 30 to the left and keeps its right edge, a centred one moves 15.
    const double grown = oldWidth - Width();
    if (FHAlign == haRight) SetLeft(Left() + grown);
    else if (FHAlign == haCenter) SetLeft(Left() + grown * 0.5);
    if (TvqxComponent* parent = Parent()) parent->AlignChildren();
  }
  TvqxStretcheable::BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  // Both rectangles are taken after the width has settled, because SetDrawParams relies on them.
  FScaledRect = CalcTextRect(offsetX, offsetY, scaleX, scaleY);
  FTextRect = CalcTextRect(0, 0, 1, 1);
}

void TvqxCustomMemoView::DrawText() {
  if (!FCanvas) return;
  const TvqxReport* report = Report();
  // The designer shows the field a text is bound to; the text comes back however drawing ends.
  struct ShownText {
    TvqxCustomMemoView& Memo;
    std::string Saved;
    bool Swapped = false;
    ~ShownText() {
      if (Swapped) Memo.SetText(Saved);
    }
  } shown{*this, {}};
  if (report && report->IsDesigning() && IsDataField()) {
    shown.Saved = Text();
    shown.Swapped = true;
    // A field Price of a data set shown as Orders appears as [Orders."Price"].
    SetText("[" + DataSet()->UserName() + ".\"" + FDataField + "\"]");
  }
  TvqxDrawText& layout = vqxDrawText();
  {
    LayoutLock lock(layout);
    SetDrawParams(layout, FScaleX, FScaleY, FOffsetX, FOffsetY);
    // The pen has to be on the canvas before the layout draws, and it gives the underlines the
    // frame's colour and scaled width. It is not set for rotated text.
    if (FUnderlinesTextMode != ulmNone && FRotation == 0) {
      TPen pen;
      pen.Color = Frame().Color();
      pen.Width = Round(Frame().Width() * FScaleX);
      FCanvas->SetPen(pen);
    }
    layout.DrawText(*FCanvas, FHAlign, FVAlign, FUnderlinesTextMode);
  }
}

// BeginDraw comes first, as it sets up the rectangles and possibly the width. Each later step
// paints over the one before, so the text ends on top.
void TvqxCustomMemoView::Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  DrawBackground();
  DrawFrame();
  DrawText();
}

// Centred text is unaffected. Mirroring twice brings the alignments back, but right-to-left
// reading is only ever switched on here.
void TvqxCustomMemoView::MirrorContent(TvqxMirrorControlModes modes) {
  TvqxStretcheable::MirrorContent(modes);
  if (modes.Contains(mcmRTLContent)) {
    if (FHAlign == haLeft) FHAlign = haRight;
    else if (FHAlign == haRight) FHAlign = haLeft;
  }
  if (modes.Contains(mcmBTTContent)) {
    if (FVAlign == vaTop) FVAlign = vaBottom;
    else if (FVAlign == vaBottom) FVAlign = vaTop;
  }
  if (modes.Contains(mcmRTLSpecial)) FRTLReading = true;
}

// ---- prepared pages -----------------------------------------------------------------------------

bool TvqxCustomMemoView::DiffRuleCovers(std::string_view property) const {
  // The rule below writes what a printed copy changes and leaves the rest of what text
  // objects publish to the template on purpose.
  return TvqxCustomMemoView::StaticClass().FindProperty(property) || TvqxStretcheable::DiffRuleCovers(property);
}

// Writes the attributes in which a copy differs from its source; if the source is not a text
// object, the conditional ones are all written. The call also changes the object, moving the
// paragraph flags on at the end, so call it once for each printed part.
std::string TvqxCustomMemoView::Diff(const TvqxComponent& other) {
  std::string out = TvqxStretcheable::Diff(other);
  const auto* o = vqxAs<const TvqxCustomMemoView>(&other);
  const auto flag = [&out](std::string_view name, bool v) { vqxAppendAttr(out, {name}, v ? "1" : "0"); };
  const auto number = [&out](std::string_view name, double v) { vqxAppendAttr(out, {name}, FloatToStr(v)); };
  if (!o || FAutoWidth != o->FAutoWidth) flag("AutoWidth", FAutoWidth);
  if (!o || FloatsDiffer(FCharSpacing, o->FCharSpacing)) number("CharSpacing", FCharSpacing);
  if (!o || FloatsDiffer(FGapX, o->FGapX)) number("GapX", FGapX);
  if (!o || FloatsDiffer(FGapY, o->FGapY)) number("GapY", FGapY);
  if (!o || FHAlign != o->FHAlign) vqxAppendAttr(out, {"HAlign"}, IntToStr(FHAlign));
  if (!o || FloatsDiffer(FLineSpacing, o->FLineSpacing)) number("LineSpacing", FLineSpacing);
  if (!o || FUseDefaultCharset != o->FUseDefaultCharset) flag("UseDefaultCharset", FUseDefaultCharset);
  std::string text;
  // The text is written even when it equals the source's. Several lines lose just the final line
  // end: "a" and "b" give "a\r\nb".
  if (FMemo.Count() == 1) {
    text = FMemo[0];
  } else if (FMemo.Count() > 1) {
    text = FMemo.Text();
    text.resize(text.size() - 2);
  }
  vqxAppendAttr(out, {"u"}, vqxStrToXML(text));
  if (!FHint.empty()) vqxAppendAttr(out, {"Hint"}, vqxStrToXML(FHint));
  if (!o || FloatsDiffer(FParagraphGap, o->FParagraphGap)) number("ParagraphGap", FParagraphGap);
  if (!o || FRotation != o->FRotation) vqxAppendAttr(out, {"Rotation"}, IntToStr(FRotation));
  if (!o || FRTLReading != o->FRTLReading) flag("RTLReading", FRTLReading);
  if (!o || FUnderlinesTextMode != o->FUnderlinesTextMode)
    vqxAppendAttr(out, {"UnderlinesTextMode"}, IntToStr(FUnderlinesTextMode));
  if (!o || FVAlign != o->FVAlign) vqxAppendAttr(out, {"VAlign"}, IntToStr(FVAlign));
  if (!o || FWordWrap != o->FWordWrap) flag("WordWrap", FWordWrap);
  // A format is the source's as a rule (a source without one has the default, made when
  // first asked for): only one that differs from it is written.
  const auto sameFormat = [o](const TvqxFormat& f) {
    // A source with several formats has no single one to compare with, so it counts as different.
    if (!o || o->FFormats.Count() > 1) return false;
    static const TvqxFormat kDefault;
    const TvqxFormat& g = o->FFormats.Count() == 1 ? o->FFormats[0] : kDefault;
    return f.Kind == g.Kind && f.FormatStr == g.FormatStr && f.DecimalSeparator == g.DecimalSeparator &&
           f.ThousandSeparator == g.ThousandSeparator;
  };
  if (FFormats.Count() == 1 && !sameFormat(FFormats[0])) {
    const TvqxFormat& f = FFormats[0];
    vqxAppendAttr(out, {"DisplayFormat.Kind"}, IntToStr(f.Kind));
    vqxAppendAttr(out, {"DisplayFormat.DecimalSeparator"}, vqxStrToXML(f.DecimalSeparator));
    vqxAppendAttr(out, {"DisplayFormat.ThousandSeparator"}, vqxStrToXML(f.ThousandSeparator));
    vqxAppendAttr(out, {"DisplayFormat.FormatStr"}, vqxStrToXML(f.FormatStr));
  }
  // A paragraph cut between two parts gives the first LastParaBreak and the second FirstParaBreak.
  // The flags are written before they move on; the other way round, each part would carry its
  // successor's.
  if (FFirstParaBreak) out += " FirstParaBreak=\"1\"";
  if (FLastParaBreak) out += " LastParaBreak=\"1\"";
  // The next part of a split object continues the paragraph this one ended in.
  FFirstParaBreak = FLastParaBreak;
  FLastParaBreak = false;
  return out;
}

// ---- templates ----------------------------------------------------------------------------------

void TvqxCustomMemoView::WriteNestedProperties(TvqxXMLItem& item, const TvqxComponent* ancestor) {
  // A single format or highlight is left to the DisplayFormat and Highlight properties, so that it
  // is not stored twice.
  if (FFormats.Count() > 1) vqxWriteCollection(FFormats, "Formats", item, ReportNode());
  if (FHighlights.Count() > 1) {
    const auto* a = dynamic_cast<const TvqxCustomMemoView*>(ancestor);
    vqxWriteCollection(FHighlights, "Highlights", item, ReportNode(), a ? &a->FHighlights : nullptr);
  }
}

bool TvqxCustomMemoView::ReadNestedProperty(TvqxXMLItem& item) {
  TvqxCollection* target = SameText(item.Name(), "Formats")      ? static_cast<TvqxCollection*>(&FFormats)
                           : SameText(item.Name(), "Highlights") ? static_cast<TvqxCollection*>(&FHighlights)
                                                                 : nullptr;
  if (!target) return false;
  // The list may already hold an entry, for instance one made by DisplayFormat(), and the stored
  // entries are to replace it. Names other than these two return false and leave the object
  // untouched.
  target->Clear();
  const TvqxReport* report = Report();
  vqxReadCollection(*target, item, ReportNode(), nullptr, report ? report->XMLSerializer() : nullptr);
  return true;
}

}  // namespace vqx
