// The barcode objects: sizing, settings and their failures, the grid as rectangles, text from
// data, and templates that keep what they were given.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/vqxError.h"
#include "objects/barcode/vqxBarcode.h"
#include "objects/barcode/vqxBarcode2D.h"
#include "objects/barcode/vqxBarcodeRegistration.h"
#include "objects/barcode/vqxBarcodeText.h"
#include "platform/vqxRecordingCanvas.h"
#include "tests/engine/EngineFixture.h"

namespace vqx {
namespace {

// Failures are compared as whole strings in these tests, so the blank at the start of " The text
// is too big." counts. Only EVqxError is caught; an exception of another type leaves this function
// and fails the test that called it. When nothing is thrown the result is "(no failure)", which
// shows up as a plain mismatch.
std::string FailureOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const EVqxError& e) {
    return e.Message();
  }
  return "(no failure)";
}

// The rightmost and bottommost edges the drawing filled.
RectD FilledExtent(TvqxView& view) {
  RecordingCanvas canvas;
  view.Draw(canvas, 1, 1, 0, 0);
  // The extent starts inside out, so the first black rectangle sets all four edges. If nothing
  // black was filled it stays that way, and a check of Right then meets -1e9.
  RectD extent{1e9, 1e9, -1e9, -1e9};
  for (size_t i = 0; i < canvas.Count(); ++i) {
    const auto cmd = canvas.At(i);
    // Text, lines and fills of other colours, such as a background, would blur where the modules
    // end, so they are left out.
    if (cmd.Kind() != RecordKind::FillRect || cmd.Brush().Color != clBlack) continue;
    const RectD r = cmd.Rect();
    extent = {std::min(extent.Left, r.Left), std::min(extent.Top, r.Top), std::max(extent.Right, r.Right),
              std::max(extent.Bottom, r.Bottom)};
  }
  return extent;
}

// The grid is indexed by column, then row. Once the 2 x 2 block at the top left is taken, column 2
// still has rows 1 and 2, which make the 1 x 2 rectangle, and the module at column 0, row 2 is
// left alone.
TEST(Barcode2D, GridToRectanglesLargestFirstThenSingleModules) {
  // Columns of rows: X X . / X X X / X . X (rows top to bottom).
  T2DBooleanArray grid = {{true, true, true}, {true, true, false}, {false, true, true}};
  // An empty Rebuild lets the conversion run on grids written by hand, without encoding a text
  // first.
  struct Union : TvqxBarcode2DBaseWithUnion {
    void Rebuild() override {}
  } u;
  u.T2DBooleanArrayToVectorPrimitives(grid, 3, 3);
  // From the top left: column 0 alone is 1 x 3 = 3, with column 1 it is 2 x 2 = 4, the best.
  ASSERT_EQ(u.VectorPrimitives().size(), 2u);
  EXPECT_EQ(u.VectorPrimitives()[0], (TvqxVectorPrimitive{0, 0, 2, 2}));
  EXPECT_EQ(u.VectorPrimitives()[1], (TvqxVectorPrimitive{2, 1, 1, 2}));
  // A module left single goes into the two lists at the same index: DotsR holds its column, here
  // 0, and DotsL its row, here 2.
  EXPECT_EQ(u.DotsR(), std::vector<int>{0});
  EXPECT_EQ(u.DotsL(), std::vector<int>{2});
  // Of equal areas the one found first (leftmost column) comes first.
  u.T2DBooleanArrayToVectorPrimitives({{true, true}, {false, false}, {true, true}}, 3, 2);
  // Two rectangles, not four: a second conversion replaces the results of the first one.
  ASSERT_EQ(u.VectorPrimitives().size(), 2u);
  EXPECT_EQ(u.VectorPrimitives()[0].Col, 0);
  EXPECT_EQ(u.VectorPrimitives()[1].Col, 2);
  // Every dark module is covered once.
  int covered = static_cast<int>(u.DotsR().size());
  // The two rectangles cover 2 + 2 = 4 modules, all the dark ones in this grid, so the sum holds
  // only if the single module of the first grid is gone from DotsR.
  for (const auto& p : u.VectorPrimitives()) covered += p.Width * p.Height;
  EXPECT_EQ(covered, 4);
}

// One view goes through the symbologies in turn, so each block starts from what the last one left.
// A text or setting that cannot be encoded throws from its setter, yet stays in the object;
// TextFault then repeats the message and a grid width of 0 stands for no symbol.
TEST(Barcode2D, SettingsAndTheirFailures) {
  TvqxBarcode2DView view(nullptr);
  EXPECT_EQ(FailureOf([&] { view.SetText(""); }), "Text cannot be null.");
  EXPECT_EQ(FailureOf([&] { view.SetText(std::string(5421, 'a')); }), "The text is too big.");
  // The text is kept; no symbol of other data stands in for it.
  EXPECT_EQ(view.Text().size(), 5421u);
  EXPECT_EQ(view.Barcode().GridWidth(), 0);
  EXPECT_EQ(view.TextFault(), "The text is too big.");
  view.SetText("12345678");
  EXPECT_GT(view.Barcode().GridWidth(), 0);
  EXPECT_EQ(view.TextFault(), "");

  view.SetBarType(bcCodeDataMatrix);
  // The cast is unchecked and relies on the SetBarType call just above, since the class of the
  // properties follows the bar type. The same holds for the QR and MaxiCode casts below.
  auto& dm = static_cast<TvqxDataMatrixProperties&>(view.BarProperties());
  dm.SetPixelSize(1);
  EXPECT_EQ(dm.PixelSize(), 2);
  view.SetText("123456");
  // Data Matrix packs two digits into a codeword and a 10 x 10 symbol has room for three: the six
  // digits set before just fit, while the twenty that follow need ten.
  dm.SetSymbolSize(Size10x10);
  EXPECT_EQ(FailureOf([&] { view.SetText("12345678901234567890"); }), " The text is too big.");

  view.SetBarType(bcCodeQR);
  auto& qr = static_cast<TvqxQRProperties&>(view.BarProperties());
  // Taken before a quiet zone is set, as the base for the check below: a zone of 4 adds four
  // modules on both sides, 8 in all.
  const int side = view.Barcode().GridWidth();
  // A zone of 101 is not cut down to some upper limit; it reads back as 0.
  qr.SetQuietZone(101);
  EXPECT_EQ(qr.QuietZone(), 0);
  qr.SetQuietZone(4);
  EXPECT_EQ(view.Barcode().GridWidth(), side + 8);
  // The finder pattern's corner stands 4 modules in.
  EXPECT_FALSE(view.Barcode().IsDark(3, 3));
  EXPECT_TRUE(view.Barcode().IsDark(4, 4));
  EXPECT_THROW(view.SetText(std::string(8000, 'x')), EVqxError);

  view.SetBarType(bcCodeMaxiCode);
  auto& maxi = static_cast<TvqxMaxiCodeProperties&>(view.BarProperties());
  EXPECT_EQ(FailureOf([&] { maxi.SetMode(7); }), "Invalid MaxiCode mode: 7");
  // Unlike 7, mode 2 exists, but it needs a structured primary message that the present text does
  // not have. The failure therefore comes from encoding the text, not from the check of the mode's
  // range.
  EXPECT_EQ(FailureOf([&] { maxi.SetMode(2); }), "Invalid Primary String");
  // The setting is kept and shown as the fault, with no symbol.
  EXPECT_EQ(maxi.Mode(), 2);
  EXPECT_EQ(view.TextFault(), "Invalid Primary String");
  EXPECT_EQ(view.Barcode().GridWidth(), 0);
  // Mode 4 carries free text, so the same text encodes now and the fault goes away without the
  // text being set again.
  maxi.SetMode(4);
  EXPECT_EQ(view.TextFault(), "");
  EXPECT_EQ(FailureOf([&] { view.SetText(std::string(200, 'x')); }), "Input data too long");

  view.SetBarType(bcGS1DatabarE);
  // The 200 letters set for MaxiCode are gone: the change of type has put in a text that suits the
  // new symbology.
  EXPECT_EQ(view.Text(), "(01)12345678901234");
  EXPECT_EQ(FailureOf([&] { view.SetText("01)12345678901234"); }), "Data does not start with an AI");

  view.SetBarType(bcCodeAztec);
  EXPECT_EQ(FailureOf([&] { view.SetText(std::string(4000, 'x')); }), "Data too large for an Aztec code");
}

// Hex data is UTF-16 with the low byte first, while Text is UTF-8. E900 is the bytes E9 00, so
// U+00E9, which UTF-8 writes as C3 A9.
TEST(Barcode2D, HexDataIsTheTextInUtf16) {
  TvqxBarcode2DView view(nullptr);
  view.SetBarType(bcCodeQR);
  view.SetHexData("E900");
  EXPECT_EQ(view.Text(), "\xc3\xa9");
  view.SetText("AB");
  EXPECT_EQ(view.HexData(), "41004200");
  // The units are D83D and DE00, which together make U+1F600, four bytes in UTF-8.
  view.SetHexData("3dd800de");  // a pair of surrogates, lower case
  EXPECT_EQ(view.Text(), "\xf0\x9f\x98\x80");
  // Characters that are not hex digits cause no failure and add nothing to the result.
  EXPECT_EQ(vqxHexToString("4100ZZ"), "A");
}

TEST(Barcode2D, RotationSnapsAndSizeFollowsTheSymbol) {
  TvqxBarcode2DView view(nullptr);
  view.SetBarType(bcCodeQR);
  // Angles go to the nearest quarter turn and wrap round: 350 is nearer to 360, so it gives 0 and
  // not 270, and -10 gives 0 as well. The rotation is read after CalcSize.
  for (const auto& [given, snapped] : {std::pair{100, 90}, {350, 0}, {-10, 0}, {200, 180}, {300, 270}}) {
    view.SetRotation(given);
    view.CalcSize();
    EXPECT_EQ(view.Rotation(), snapped) << given;
  }
  view.SetRotation(0);
  // Without the text line the widths compared below come from the symbol alone.
  view.SetShowText(false);
  view.SetText("short");
  const double small = view.Width();
  view.SetText("a longer text that needs a larger symbol");
  EXPECT_GT(view.Width(), small);
  // Without AutoSize the object keeps its size and the zoom follows.
  view.SetAutoSize(false);
  const double width = view.Width();
  view.SetText("a text much longer again, so that the symbol needs more modules still");
  EXPECT_EQ(view.Width(), width);
  // More modules in an unchanged width leave less room for each, so the zoom has to fall below 1.
  EXPECT_LT(view.Zoom(), 1);
}

TEST(Barcode2D, WideGridsAreDrawnWhole) {
  TvqxBarcode2DView view(nullptr);
  auto& pdf = static_cast<TvqxPDF417Properties&>(view.BarProperties());
  pdf.SetColumns(12);
  pdf.SetRows(3);
  view.SetShowText(false);
  // A PDF417 row has 17 modules for each data column plus 69 for the start and stop patterns and
  // the two row indicators: 204 + 69 = 273. At two units a module the last bar has to end at 546,
  // and a drawing cut short would end before that.
  ASSERT_EQ(view.Barcode().GridWidth(), 17 * 12 + 69);
  // The stop pattern ends in a bar at the last module.
  EXPECT_EQ(FilledExtent(view).Right, view.Barcode().GridWidth() * 2);
}

// Auto-sizing happens while drawing, so positions and zoom are read only after a Draw. The steps
// share one view, and each resets what the previous one changed.
TEST(Barcode1D, AutoSizeAlignmentAndFailures) {
  TvqxBarCodeView view(nullptr);
  view.SetBounds(100, 0, 50, 40);
  view.SetHAlign(haRight);
  view.SetText("1");
  RecordingCanvas canvas;
  view.Draw(canvas, 1, 1, 0, 0);
  // The right edge is noted once the first drawing has sized the object. The longer text then has
  // to grow to the left, because the object is right-aligned.
  const double right = view.Left() + view.Width();
  view.SetText("1234567890");
  view.Draw(canvas, 1, 1, 0, 0);
  EXPECT_EQ(view.Left() + view.Width(), right);
  // Without AutoSize the zoom follows the object's width.
  view.SetAutoSize(false);
  view.SetWidth(view.Width() / 2);
  view.Draw(canvas, 1, 1, 0, 0);
  EXPECT_DOUBLE_EQ(view.Zoom(), 0.5);
  // Turned, the symbol runs along the height.
  view.SetRotation(90);
  view.SetAutoSize(true);
  // The step before left the zoom at 0.5. At zoom 1 a module is one unit, so the height can be
  // compared with the module count directly.
  view.SetZoom(1);
  view.Draw(canvas, 1, 1, 0, 0);
  EXPECT_EQ(view.Height(), view.ModulesWithQuietZones());
  // A text line wider than the symbol widens the real bounds on both sides.
  view.SetRotation(0);
  view.SetBarType(bcCode128C);
  view.SetText("12");
  view.SetBounds(100, 0, 10, 40);
  view.SetAutoSize(false);
  // Left + Right is twice the centre. The object spans 100 to 110, so a sum of 210 means that the
  // text sticks out equally far on both sides.
  const TvqxRect bounds = view.GetRealBounds();
  EXPECT_LT(bounds.Left, 100);
  EXPECT_DOUBLE_EQ(bounds.Left + bounds.Right, 2 * 100 + 10);
  // The text line's font stays below 10 points.
  view.Font().SetSize(14);
  EXPECT_EQ(view.Font().Size(), 9);
  view.Font().SetSize(8);
  EXPECT_EQ(view.Font().Size(), 8);
  // An invalid text is shown as its message and kept.
  view.SetBarType(bcCodeEAN13);
  // Unlike the two-dimensional view, this one does not throw from SetText; the fault is found when
  // the object is drawn and read from DrawError.
  view.SetText("12A4");
  view.Draw(canvas, 1, 1, 0, 0);
  EXPECT_EQ(view.DrawError(), "Barcode must be numeric");
  EXPECT_EQ(view.Text(), "12A4");
}

class BarcodeReport : public test::EngineReport {
protected:
  // This hides the base class's static set-up, so it has to call it itself. Registering the
  // classes lets the templates and scripts below refer to them by name.
  static void SetUpTestSuite() {
    EngineReport::SetUpTestSuite();
    vqxRegisterBarcodeObjects();
  }
  // The texts of the prepared copies of the barcode objects on page `index`.
  std::vector<std::string> PreparedTexts(int index) {
    std::vector<std::string> texts;
    auto& store = static_cast<TvqxPreviewPages&>(*report.PreviewPages());
    for (TvqxComponent* c : store.GetPage(index)->AllObjects()) {
      // Both kinds go into one list in the page's own order, so the tests can check how they
      // alternate. Other objects match neither cast and are passed over.
      if (auto* b = dynamic_cast<TvqxBarCodeView*>(c)) texts.push_back(b->Text());
      if (auto* b = dynamic_cast<TvqxBarcode2DView*>(c)) texts.push_back(b->Text());
    }
    return texts;
  }
};

// The band prints once for each CSV row, with the linear object first as it was created first.
// This gives the pair for A-1 and then the pair for B-22.
TEST_F(BarcodeReport, TextFromDataFieldsAndExpressions) {
  TvqxCSVTable* table = Csv("items", "code\nA-1\nB-22\n");
  auto* band = Band<TvqxMasterData>("ItemRows", 0, 60, table);
  auto* linear = new TvqxBarCodeView(band);
  linear->SetName("Linear");
  linear->SetDataSet(table);
  linear->SetDataField("code");
  auto* matrix = new TvqxBarcode2DView(band);
  matrix->SetName("Matrix");
  matrix->SetBarType(bcCodeQR);
  matrix->SetLeft(200);
  matrix->SetExpression("'Item ' + <items.\"code\">");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors().Text();
  EXPECT_EQ(PreparedTexts(0), (std::vector<std::string>{"A-1", "Item A-1", "B-22", "Item B-22"}));
}

TEST_F(BarcodeReport, TemplatesKeepTypesAndNestedSettings) {
  auto* band = Band<TvqxReportTitle>("Title", 0, 100);
  auto* qr = new TvqxBarcode2DView(band);
  qr->SetName("QR");
  qr->SetBarType(bcCodeQR);
  static_cast<TvqxQRProperties&>(qr->BarProperties()).SetErrorLevels(ecH);
  static_cast<TvqxQRProperties&>(qr->BarProperties()).SetQuietZone(2);
  qr->SetText("kept");
  auto* linear = new TvqxBarCodeView(band);
  linear->SetName("Linear");
  linear->SetBarType(bcGS1Code128);
  linear->SetText("(01)12345678901231");
  linear->SetCalcCheckSum(true);
  MemoryStream m;
  report.SaveToStream(m);
  const std::string saved = m.TakeData();
  // A nested setting is saved as a dotted attribute, and an enumeration by its name rather than
  // its number.
  EXPECT_NE(saved.find("BarProperties.ErrorLevels=\"ecH\""), std::string::npos) << saved;

  TvqxReport loaded;
  MemoryStream in;
  in.Write(saved);
  // Writing leaves the position at the end of the stream, so it goes back to the start before
  // loading.
  in.SetPosition(0);
  loaded.LoadFromStream(in);
  auto* qr2 = dynamic_cast<TvqxBarcode2DView*>(loaded.FindObject("QR"));
  ASSERT_NE(qr2, nullptr);
  EXPECT_EQ(qr2->BarType(), bcCodeQR);
  // A cast to a reference throws if the loaded object has properties of another class, so this
  // line also checks that the bar type was applied to them.
  auto& props = dynamic_cast<TvqxQRProperties&>(qr2->BarProperties());
  EXPECT_EQ(props.ErrorLevels(), ecH);
  EXPECT_EQ(props.QuietZone(), 2);
  EXPECT_EQ(qr2->Text(), "kept");
  auto* linear2 = dynamic_cast<TvqxBarCodeView*>(loaded.FindObject("Linear"));
  ASSERT_NE(linear2, nullptr);
  EXPECT_EQ(linear2->BarType(), bcGS1Code128);
  EXPECT_EQ(linear2->Text(), "(01)12345678901231");
  EXPECT_TRUE(linear2->CalcCheckSum());
}

TEST_F(BarcodeReport, ATemplateWithATextItsSymbolCannotHoldLoadsAndKeepsIt) {
  // A fixed Data Matrix size too small for the text: the object keeps both and says why.
  const std::string text = "<?xml version=\"1.0\"?><TvqxReport><TvqxReportPage Name=\"Page1\"><TvqxReportTitle "
                           "Name=\"T\" Height=\"100\"><TvqxBarcode2DView Name=\"DM\" BarType=\"bcCodeDataMatrix\" "
                           "BarProperties.SymbolSize=\"Size10x10\" Text=\"12345678901234567890\" "
                           "BarProperties.PixelSize=\"2000000000\" QuietZone=\"2000000000\"/></TvqxReportTitle>"
                           "</TvqxReportPage></TvqxReport>";
  TvqxReport loaded;
  MemoryStream in;
  in.Write(text);
  in.SetPosition(0);
  // The same size and text make SetText throw when set from code. Loading must not throw, or one
  // bad object would keep the whole report from opening.
  loaded.LoadFromStream(in);
  auto* dm = dynamic_cast<TvqxBarcode2DView*>(loaded.FindObject("DM"));
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->Text(), "12345678901234567890");
  EXPECT_EQ(dm->TextFault(), " The text is too big.");
  // Sizes from the file stay within their limits.
  EXPECT_EQ(dm->Barcode().PixelWidth(), TvqxBarcode2DBase::kMaxModuleUnits);
  EXPECT_EQ(dm->QuietZone(), TvqxBarcode2DBase::kMaxQuietZone);
  RecordingCanvas canvas;
  dm->Draw(canvas, 1, 1, 0, 0);
  bool shown = false;
  for (size_t i = 0; i < canvas.Count(); ++i)
    shown = shown || (canvas.At(i).Kind() == RecordKind::TextOut && canvas.At(i).Text() == " The text is too big.");
  EXPECT_TRUE(shown);
  // Opening and saving again must not lose a text that has no symbol.
  MemoryStream out;
  loaded.SaveToStream(out);
  std::string saved = out.TakeData();
  EXPECT_NE(saved.find("Text=\"12345678901234567890\""), std::string::npos);
  // The size comes before the text in the file: a text that fits loads without a fault.
  const size_t at = saved.find("12345678901234567890");
  // Only the text changes, from twenty digits to six, which fit the fixed size. The grid width of
  // 10 below shows that the size was read as well.
  saved.replace(at, 20, "123456");
  TvqxReport fits;
  MemoryStream again;
  again.Write(saved);
  again.SetPosition(0);
  fits.LoadFromStream(again);
  auto* small = dynamic_cast<TvqxBarcode2DView*>(fits.FindObject("DM"));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->TextFault(), "");
  EXPECT_EQ(small->Barcode().GridWidth(), 10);
}

// The main block of the script runs as part of PrepareReport, early enough for the prepared copies
// to carry its values. It casts BarProperties to the QR class to reach ErrorLevels, just as the
// C++ code does.
TEST_F(BarcodeReport, ScriptsSetPublishedAndNestedProperties) {
  auto* band = Band<TvqxReportTitle>("Title", 0, 100);
  auto* qr = new TvqxBarcode2DView(band);
  qr->SetName("QR");
  qr->SetBarType(bcCodeQR);
  auto* linear = new TvqxBarCodeView(band);
  linear->SetName("Linear");
  report.ScriptText().SetText(
      "begin\n"
      "  Linear.BarType := bcCodeEAN13;\n"
      "  Linear.Text := '400638133393';\n"
      "  QR.Text := 'from the script';\n"
      "  TvqxQRProperties(QR.BarProperties).ErrorLevels := ecQ;\n"
      "end.");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors().Text();
  // The EAN-13 text stays at the twelve digits given; a check digit is not written back into it.
  EXPECT_EQ(PreparedTexts(0), (std::vector<std::string>{"from the script", "400638133393"}));
  auto& store = static_cast<TvqxPreviewPages&>(*report.PreviewPages());
  for (TvqxComponent* c : store.GetPage(0)->AllObjects())
    if (auto* b = dynamic_cast<TvqxBarcode2DView*>(c)) {
      // This looks at the copy on the prepared page, not at the template's object. The list of
      // texts above has already shown that the copy is there.
      EXPECT_EQ(dynamic_cast<TvqxQRProperties&>(b->BarProperties()).ErrorLevels(), ecQ);
    }
}

}  // namespace
}  // namespace vqx
