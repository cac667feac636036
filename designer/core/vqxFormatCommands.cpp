/*
 * Carries out tool button numbers and alignment commands on the session's selection. For a button,
 * each object that may be modified goes through one switch, which answers whether the object took
 * the change; a changed text object may then lose its named style and becomes the sample format.
 * For an alignment, the selection is split into a reference and the others, whose positions or
 * sizes are computed from it, or from the band or workspace when centring. Both report to the
 * session once, after the last object, so one command counts as one modification.
 */
#include "designer/core/vqxFormatCommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "designer/core/vqxDesignSession.h"
#include "platform/vqxFont.h"
#include "report/vqxBand.h"
#include "report/vqxFill.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxView.h"

namespace vqx {
namespace {

using State = TvqxToolBarState;

// The frame an object draws: views, bands and report pages have one.
TvqxFrame* FrameOf(TvqxComponent& c) {
  // The pointer leads into the object itself, so changes through it take effect at once. Callers
  // must expect null for other classes.
  if (auto* v = dynamic_cast<TvqxView*>(&c)) return &v->Frame();
  if (auto* b = dynamic_cast<TvqxBand*>(&c)) return &b->Frame();
  if (auto* p = dynamic_cast<TvqxReportPage*>(&c)) return &p->Frame();
  return nullptr;
}

// A number as the width box writes it ("0,5" or "0.5"); false when it is none.
bool ParseNumber(std::string text, double& value) {
  std::replace(text.begin(), text.end(), ',', '.');
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Requiring the whole text to be used up refuses "1pt" or a trailing blank, where from_chars
  // alone would accept the leading number.
  return ec == std::errc() && end == text.data() + text.size();
}

void SetFontStyle(TFont& font, TFontStyle style, bool on) {
  // Works on a copy of the set, so the other styles survive and nothing changes until SetStyle.
  TFontStyles s = font.Style();
  if (on) s.Include(style);
  else s.Exclude(style);
  font.SetStyle(s);
}

bool SetFrameLine(TvqxComponent& c, TvqxFrameType side, bool on) {
  TvqxFrame* frame = FrameOf(c);
  if (!frame) return false;
  TvqxFrameTypes t = frame->Typ();
  if (on) t.Include(side);
  else t.Exclude(side);
  frame->SetTyp(t);
  return true;
}

// Snaps one edge to the grid, keeping a length from becoming 0.
double Snap(double value, double step, bool length) {
  // A step of 0 means there is no grid to snap to, and would divide by zero below.
  if (step <= 0) return value;
  double snapped = std::nearbyint(value / step) * step;
  // With a step of 10 a width of 3 rounds to 0 and is raised to 10, while a left edge of 3 may
  // become 0.
  if (length && snapped == 0) snapped = step;
  return snapped;
}

// One button's effect on one object; false when the object has nothing it changes.
bool Apply(TvqxDesignSession& session, TvqxComponent& c, int n, const State& s) {
  auto* memo = dynamic_cast<TvqxCustomMemoView*>(&c);
  auto* view = dynamic_cast<TvqxView*>(&c);
  switch (n) {
    case 0:
      c.Font().SetName(s.FontName);
      return true;
    case 1: {
      int size = 0;
      const auto [end, ec] = std::from_chars(s.FontSize.data(), s.FontSize.data() + s.FontSize.size(), size);
      // Empty text, "12pt", 0 and negative sizes leave the font alone, and the object does not
      // count as changed.
      if (ec != std::errc() || end != s.FontSize.data() + s.FontSize.size() || size <= 0) return false;
      c.Font().SetSize(size);
      return true;
    }
    case 2:
      // The button's state is written as it stands and not toggled per object, so a mixed
      // selection ends up alike.
      SetFontStyle(c.Font(), fsBold, s.Bold);
      return true;
    case 3:
      SetFontStyle(c.Font(), fsItalic, s.Italic);
      return true;
    case 4:
      SetFontStyle(c.Font(), fsUnderline, s.Underline);
      return true;
    case 5:
      c.Font().SetColor(s.Color);
      return true;
    case 7: case 8: case 9: case 10:
      if (!memo) return false;
      // The number is not looked at: the first button down decides, and none down means block.
      memo->SetHAlign(s.AlignLeft ? haLeft : s.AlignCenter ? haCenter : s.AlignRight ? haRight : haBlock);
      return true;
    case 11: case 12: case 13:
      if (!memo) return false;
      memo->SetVAlign(n == 11 ? vaTop : n == 12 ? vaCenter : vaBottom);
      return true;
    case 20:
      return SetFrameLine(c, ftTop, s.FrameTop);
    case 21:
      return SetFrameLine(c, ftBottom, s.FrameBottom);
    case 22:
      return SetFrameLine(c, ftLeft, s.FrameLeft);
    case 23:
      return SetFrameLine(c, ftRight, s.FrameRight);
    case 24: case 25:
      if (TvqxFrame* f = FrameOf(c)) {
        f->SetTyp(n == 24 ? TvqxFrameTypes{ftLeft, ftRight, ftTop, ftBottom} : TvqxFrameTypes{});
        return true;
      }
      return false;
    case 26:
      if (view) {
        view->SetFillType(ftBrush);
        // The fill is fetched only after SetFillType, so the cast sees the fill that call left in
        // place.
        if (auto* brush = dynamic_cast<TvqxBrushFill*>(&view->Fill())) brush->SetStyle(bsSolid);
        view->SetColor(s.Color);
        return true;
      }
      if (auto* page = dynamic_cast<TvqxReportPage*>(&c)) return page->SetColor(s.Color), true;
      if (auto* dialog = dynamic_cast<TvqxDialogPage*>(&c)) return dialog->SetColor(s.Color), true;
      return false;
    case 27:
      // Having a frame is not enough here or for number 32: the object must also be a view or a
      // report page. Line style and width, 28 and 29, take whatever FrameOf finds.
      if (TvqxFrame* f = FrameOf(c); f && (view || dynamic_cast<TvqxReportPage*>(&c))) return f->SetColor(s.Color), true;
      return false;
    case 28:
      if (TvqxFrame* f = FrameOf(c)) return f->SetStyle(s.LineStyle), true;
      return false;
    case 29: {
      double width = 0;
      TvqxFrame* f = FrameOf(c);
      if (!f || !ParseNumber(s.FrameWidth, width) || width <= 0) return false;
      f->SetWidth(width);
      return true;
    }
    case 30:
      if (!memo) return false;
      memo->SetRotation(s.Rotation);
      return true;
    case 31: {
      if (c.IsBand() || c.AsPage()) return false;
      const double x = session.GridStepX(), y = session.GridStepY();
      // Each value is snapped by itself: with a step of 10, left 14 and width 3 become 10 and 10.
      c.SetBounds(Snap(c.Left(), x, false), Snap(c.Top(), y, false), Snap(c.Width(), x, true),
                  Snap(c.Height(), y, true));
      return true;
    }
    case 32:
      if (TvqxFrame* f = FrameOf(c); f && s.FrameResult && (view || dynamic_cast<TvqxReportPage*>(&c)))
        return f->Assign(*s.FrameResult), true;
      return false;
    case 33:
      if (!memo) return false;
      memo->SetStyle(s.StyleName);
      return true;
    case 43:
      if (!s.FontResult) return false;
      c.SetFont(*s.FontResult);
      return true;
    case 44:
      if (!view || !s.FillResult) return false;
      view->SetFill(*s.FillResult);
      return true;
    default:
      return false;  // 34 to 42: dot-matrix styles, for dot-matrix texts only
  }
}

// Numbers after which a text object no longer follows its named style.
bool DropsStyle(int n) noexcept { return (n >= 0 && n <= 5) || (n >= 20 && n <= 29) || n == 32 || n == 44; }

}  // namespace

bool vqxToolButtonRefreshesToolBars(int number) noexcept { return number == 24 || number == 25 || (number >= 34 && number <= 44); }

bool vqxApplyToolButton(TvqxDesignSession& session, int number, const TvqxToolBarState& state) {
  bool changed = false;
  for (TvqxComponent* c : session.SelectedObjects()) {
    // Leaves out protected objects and the report itself, without stopping the others from
    // changing.
    if (c->Restrictions().Contains(rfDontModify) || c->AsReport()) continue;
    if (!Apply(session, *c, number, state)) continue;
    changed = true;
    if (auto* memo = dynamic_cast<TvqxCustomMemoView*>(c)) {
      // Comes after Apply and before the sample is taken, so the sample shows the final state.
      // Number 33 must stay out of DropsStyle, or the style it has just set would be cleared here.
      if (DropsStyle(number)) memo->SetStyle({});
      session.SampleFormat().SetAsSample(*memo);
    }
  }
  if (changed) session.SetModifiedBy(true, TvqxModifier::Window);
  return changed;
}

// ---- alignment ----------------------------------------------------------------------------------

namespace {

using A = TvqxAlignCommand;

// The objects an alignment moves (or sizes): the reference first, then every other selected
// object the restrictions allow.
struct Targets {
  TvqxComponent* Reference = nullptr;
  std::vector<TvqxComponent*> Others;
};

Targets Collect(TvqxDesignSession& session, bool sizing) {
  Targets t;
  for (TvqxComponent* c : session.SelectedObjects()) {
    if (c->AsPage() || c->AsReport()) continue;
    // The reference is taken before restrictions are looked at, because aligning and equal sizing
    // only read it.
    if (!t.Reference) {
      t.Reference = c;
      continue;
    }
    if (c->Restrictions().Contains(sizing ? rfDontSize : rfDontMove)) continue;
    t.Others.push_back(c);
  }
  return t;
}

// Moves `c` so that its absolute top becomes `absTop`, whatever parent it has.
void SetAbsTop(TvqxComponent& c, double absTop) {
  // AbsTop minus Top is the parent's offset. For Top 20, AbsTop 120 and a wanted 150 the new Top
  // is 150 - 120 + 20 = 50.
  if (std::fabs(c.Top() - c.AbsTop()) >= 0.0001) c.SetTop(absTop - c.AbsTop() + c.Top());
  else c.SetTop(absTop);
}

void Space(std::vector<TvqxComponent*> objects, bool horizontal) {
  if (objects.size() < 3) return;
  const auto key = [horizontal](const TvqxComponent* c) {
    return std::llround(horizontal ? c->Left() : c->Top());
  };
  // Sorts a copy of the list by whole units; objects at the same rounded position keep their
  // selection order.
  std::stable_sort(objects.begin(), objects.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
  const auto pos = [horizontal](const TvqxComponent* c) { return horizontal ? c->Left() : c->Top(); };
  // Spaces the leading edges, not the gaps: 0, 30 and 100 give a step of 50 and move the middle
  // object to 50. The first and last stay put.
  const double step = (pos(objects.back()) - pos(objects.front())) / static_cast<double>(objects.size() - 1);
  for (size_t i = 1; i + 1 < objects.size(); ++i) {
    const double value = pos(objects[i - 1]) + step;
    if (horizontal) objects[i]->SetLeft(value);
    else objects[i]->SetTop(value);
  }
}

}  // namespace

bool vqxAlignSelection(TvqxDesignSession& session, TvqxAlignCommand command, double workspaceWidth,
                       double workspaceHeight) {
  const bool sizing = command == A::SameWidth || command == A::SameHeight;
  Targets t = Collect(session, sizing);
  if (!t.Reference) return false;
  const bool centring = command == A::CenterHorizontally || command == A::CenterVertically;
  // Centring measures against a band or the workspace, so a single object is enough for it.
  if (!centring && t.Others.empty()) return false;
  TvqxComponent& r = *t.Reference;
  switch (command) {
    case A::AlignLefts:
      for (TvqxComponent* c : t.Others) c->SetLeft(r.Left());
      break;
    case A::AlignRights:
      for (TvqxComponent* c : t.Others) c->SetLeft(r.Left() + r.Width() - c->Width());
      break;
    case A::AlignHorzCenters:
      for (TvqxComponent* c : t.Others) c->SetLeft(r.Left() + r.Width() / 2 - c->Width() / 2);
      break;
    case A::AlignTops:
      // Vertical commands compare absolute tops because the objects may have different parents.
      for (TvqxComponent* c : t.Others) SetAbsTop(*c, r.AbsTop());
      break;
    case A::AlignBottoms:
      for (TvqxComponent* c : t.Others) SetAbsTop(*c, r.AbsTop() + r.Height() - c->Height());
      break;
    case A::AlignVertCenters:
      for (TvqxComponent* c : t.Others) SetAbsTop(*c, r.AbsTop() + r.Height() / 2 - c->Height() / 2);
      break;
    case A::SpaceHorizontally:
    case A::SpaceVertically: {
      std::vector<TvqxComponent*> all{&r};
      all.insert(all.end(), t.Others.begin(), t.Others.end());
      // Returns before the session is told of a modification, as nothing would move.
      if (all.size() < 3) return false;
      Space(all, command == A::SpaceHorizontally);
      break;
    }
    case A::CenterHorizontally:
    case A::CenterVertically: {
      std::vector<TvqxComponent*> all{&r};
      all.insert(all.end(), t.Others.begin(), t.Others.end());
      const bool horizontal = command == A::CenterHorizontally;
      for (TvqxComponent* c : all) {
        // The reference is centred too, and Collect did not check whether it may move.
        if (!dynamic_cast<TvqxView*>(c) || c->Restrictions().Contains(rfDontMove)) continue;
        const TvqxComponent* band = c->Parent() && c->Parent()->IsBand() ? c->Parent() : nullptr;
        const double room = horizontal ? (band ? band->Width() : workspaceWidth)
                                       : (band ? band->Height() : workspaceHeight);
        if (horizontal) c->SetLeft((room - c->Width()) / 2);
        else c->SetTop((room - c->Height()) / 2);
      }
      break;
    }
    case A::SameWidth:
      for (TvqxComponent* c : t.Others) c->SetWidth(r.Width());
      break;
    case A::SameHeight:
      for (TvqxComponent* c : t.Others) c->SetHeight(r.Height());
      break;
  }
  session.SetModifiedBy(true, TvqxModifier::Window);
  return true;
}

}  // namespace vqx
