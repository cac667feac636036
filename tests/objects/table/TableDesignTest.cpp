// The table in the designer: one palette entry, and the object it inserts is a 5 x 5 table
// inside the band it is drawn in.

#include <gtest/gtest.h>

#include "designer/core/vqxDesignRegistry.h"
#include "designer/core/vqxDesignSession.h"
#include "objects/table/design/vqxTableDesign.h"
#include "objects/table/vqxTable.h"
#include "tests/engine/EngineFixture.h"

namespace vqx {
namespace {

class TableDesign : public test::EngineReport {
protected:
  static void SetUpTestSuite() {
    EngineReport::SetUpTestSuite();
    vqxRegisterTableDesign();
    vqxRegisterTableDesign();  // a second registration must not double the entry
  }
};

TEST_F(TableDesign, ThePaletteEntryInsertsATableIntoTheBand) {
  int entries = 0;
  for (const TvqxObjectItem& item : vqxPaletteObjects())
    if (item.Class == &TvqxTableObject::StaticClass()) ++entries;
  EXPECT_EQ(entries, 1);

  auto* band = Band<TvqxReportTitle>("ReportTitle1", 0, 300);
  TvqxDesignSession session(report);
  session.ReloadReport();
  auto* table = dynamic_cast<TvqxTableObject*>(
      session.InsertObject(TvqxTableObject::StaticClass(), 10, band->AbsTop() + 10, 400, 120));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Parent(), band);
  EXPECT_EQ(table->ColumnCount(), 5);
  EXPECT_EQ(table->RowCount(), 5);
}

}  // namespace
}  // namespace vqx
