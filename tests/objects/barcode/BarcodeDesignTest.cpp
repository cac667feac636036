// The barcodes in the designer: palette entries that insert the right symbology with its
// sample text, and the barcode editor's model committing through the design session.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "designer/core/vqxDesignRegistry.h"
#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxUndoBuffer.h"
#include "objects/barcode/design/vqxBarcodeDesign.h"
#include "objects/barcode/design/vqxBarcodeEditor.h"
#include "objects/barcode/design/vqxBarcodeEditorForm.h"
#include "designer/vqxObjectDialogs.h"
#include "objects/barcode/vqxBarcode.h"
#include "objects/barcode/vqxBarcode2D.h"
#include "tests/engine/EngineFixture.h"

namespace vqx {
namespace {

// Runs a design session over a real report with one title band: a barcode is inserted from the
// palette, then changed through the editor model or its dialog, and the view and undo count show
// what was committed. Palette registration is done once for the suite, while the report band and
// session are set up anew for each test. The band has to exist before the session reloads the
// report, and before any rectangle is computed from it.
class BarcodeDesign : public test::EngineReport {
protected:
  static void SetUpTestSuite() {
    EngineReport::SetUpTestSuite();
    vqxRegisterBarcodeDesign();
  }
  void SetUp() override {
    EngineReport::SetUp();
    band = Band<TvqxReportTitle>("ReportTitle1", 0, 300);
    // The session is constructed as a member, before the band exists, so it has to reload to take
    // the band in.
    session.ReloadReport();
  }
  TvqxRect Inside() const { return {10, band->AbsTop() + 10, 200, 60}; }

  TvqxDesignSession session{report};
  TvqxBand* band = nullptr;
};

TEST_F(BarcodeDesign, EveryPaletteEntryInsertsItsSymbologyWithItsSampleText) {
  const auto palette = vqxBarcodePalette();
  // Asserted rather than expected, because the indexed lookups at the end would read past a
  // shorter palette.
  ASSERT_EQ(palette.size(), static_cast<size_t>(kBarcodeTypeCount + kBarcode2DTypeCount));
  for (const TvqxBarcodePaletteItem& item : palette) {
    TvqxComponent* obj = vqxInsertBarcode(session, item, Inside());
    ASSERT_NE(obj, nullptr) << item.Caption;
    EXPECT_EQ(obj->Parent(), band);
    // Flags holds the type number within its own family, so the class of the inserted object
    // decides which BarType it is compared with.
    if (auto* linear = dynamic_cast<TvqxBarCodeView*>(obj)) {
      EXPECT_EQ(linear->BarType(), item.Flags);
      EXPECT_EQ(item.Caption, BCdata(linear->BarType()).Name);
      // Two kinds cannot take the plain eight digits: Intelligent Mail needs at least 20, and the
      // identifier (01) needs 14 digits after it.
      const std::string sample = linear->BarType() == bcCodeUSPSIntelligentMail ? "12345678901234567890"
                                 : linear->BarType() == bcGS1Code128            ? "(01)12345678901234"
                                                                                : "12345678";
      EXPECT_EQ(linear->Text(), sample) << item.Caption;
    } else {
      auto* matrix = dynamic_cast<TvqxBarcode2DView*>(obj);
      ASSERT_NE(matrix, nullptr) << item.Caption;
      EXPECT_EQ(matrix->BarType(), item.Flags) << item.Caption;
      EXPECT_EQ(vqxBarcodeHiddenProperties(matrix->ClassType()), "StretchMode;HexData");
    }
  }
  // Linear entries come first in type order; the 2D ones follow, offset by kBarcodeTypeCount.
  EXPECT_EQ(palette[bcCodeEAN13].Caption, "EAN13");
  EXPECT_EQ(palette[kBarcodeTypeCount + bcCodeQR].Caption, "QRCode");
  EXPECT_EQ(palette[kBarcodeTypeCount + bcGS1DatabarES].Caption, "GS1 Databar E.S.");
}

TEST_F(BarcodeDesign, TheEditorWritesBackOnlyWhatMakesASymbol) {
  auto* view = dynamic_cast<TvqxBarCodeView*>(vqxInsertBarcode(session, vqxBarcodePalette()[bcCode128], Inside()));
  ASSERT_NE(view, nullptr);
  // Counted after the insertion, so only steps added by the editor show up below.
  const size_t undoSteps = session.UndoBuffer().UndoCount();

  TvqxBarcodeEditor editor(*view);
  EXPECT_EQ(editor.BarType, bcCode128);
  editor.BarType = bcCodeEAN13;
  editor.Text = "12A4";
  EXPECT_EQ(editor.Check(), "Barcode must be numeric");
  // A refused text holds back the whole edit: the type stays Code 128 although EAN13 alone was a
  // valid choice.
  EXPECT_FALSE(editor.Apply(session, *view));
  EXPECT_EQ(view->BarType(), bcCode128);
  EXPECT_EQ(session.UndoBuffer().UndoCount(), undoSteps);

  // Twelve digits; the thirteenth, 1, is computed for the symbol and never stored in Text.
  editor.Text = "400638133393";
  editor.CalcCheckSum = true;
  editor.Rotation = 90;
  ASSERT_TRUE(editor.Apply(session, *view));
  EXPECT_EQ(view->BarType(), bcCodeEAN13);
  EXPECT_EQ(view->Text(), "400638133393");
  EXPECT_TRUE(view->CalcCheckSum());
  EXPECT_EQ(view->Rotation(), 90);
  // Type, text, check sum and rotation together make a single undo step.
  EXPECT_EQ(session.UndoBuffer().UndoCount(), undoSteps + 1);

  // A text in brackets is the expression the report computes.
  editor.Text = "[<Items.\"code\">]";
  // The type is still EAN13, so the numeric rule is not applied to a bracketed expression.
  ASSERT_TRUE(editor.Apply(session, *view));
  EXPECT_EQ(view->Expression(), "<Items.\"code\">");
  // Expression is stored without the brackets; a new editor puts them back.
  EXPECT_EQ(TvqxBarcodeEditor(*view).Text, editor.Text);
}

TEST_F(BarcodeDesign, TheDesignersPaletteHasOneBarcodeGroupWithEverySymbology) {
  vqxRegisterBarcodeDesign();  // a second registration must not double anything
  int headers = 0, entries = 0;
  for (const TvqxObjectItem& item : vqxPaletteObjects()) {
    if (item.Category != "Barcode") continue;
    // An entry without a class is a group header.
    if (!item.Class) ++headers;
    else ++entries;
  }
  EXPECT_EQ(headers, 1);
  EXPECT_EQ(entries, kBarcodeTypeCount + kBarcode2DTypeCount);
}

TEST_F(BarcodeDesign, TheDialogShowsWhyACodeIsRefusedAndWritesAValidOne) {
  vqxRegisterBarcodeForms();
  auto* view = dynamic_cast<TvqxBarCodeView*>(vqxInsertBarcode(session, vqxBarcodePalette()[bcCode128], Inside()));
  ASSERT_NE(view, nullptr);
  const TvqxObjectDialog* dialog = vqxFindObjectDialog(*view);
  ASSERT_NE(dialog, nullptr) << "Edit... on a barcode opens its editor";

  TvqxBarcodeEditorForm form(session, *view);
  // The list index equals the type number.
  form.Types().setCurrentIndex(bcCodeEAN13);
  form.Code().setText("12A4");
  // The button and message follow each change of the text at once, without an event loop.
  EXPECT_FALSE(form.Ok().isEnabled());
  EXPECT_EQ(form.Message().text(), "Barcode must be numeric");
  form.Code().setText("400638133393");
  EXPECT_TRUE(form.Ok().isEnabled());
  form.accept();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(view->BarType(), bcCodeEAN13);
  EXPECT_EQ(view->Text(), "400638133393");
}

}  // namespace
}  // namespace vqx
