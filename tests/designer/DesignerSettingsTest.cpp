// The designer's preferences in the settings store, and the texts of its status bar and
// scale box.

#include <gtest/gtest.h>

#include "base/vqxStream.h"
#include "designer/core/vqxConnections.h"
#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxDesignTrees.h"
#include "designer/core/vqxDesignerPreferences.h"
#include "designer/core/vqxDesignerStatus.h"
#include "platform/vqxSettings.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

// Preferences and connections are written through an ini store in a temporary folder and read back
// into fresh objects, so equal values can only have come from the store. The remaining tests need
// no file: they call the functions that build status bar, scale box and insertion texts, or that
// turn a small report into a tree. Each test builds its own objects and shares none with the
// others. A test that creates a report calls vqxRegisterReportClasses first.
TEST(DesignerPreferences, SurviveAWriteAndAReadAndBrokenValuesFallBack) {
  TempFolder folder;
  const std::string file = folder.File("designer.ini");
  TvqxDesignerPreferences prefs;
  prefs.Scale = 1.5;
  prefs.Units = duInches;
  prefs.Grid3 = 8;
  prefs.FreeBands = true;
  prefs.ScriptFontName = "DejaVu Sans Mono";
  // The second name holds a blank and stands in quotes. The stored form is one comma separated
  // text, which ApplyTo later splits into the two files a.vq3 and b c.vq3.
  prefs.RecentFiles = "a.vq3,\"b c.vq3\"";
  {
    // The writing store is destroyed at the end of this scope, before a second store opens the
    // same file.
    IniSettings store(file);
    prefs.Write(store);
  }
  IniSettings store(file);
  TvqxDesignerPreferences read;
  read.Read(store);
  EXPECT_DOUBLE_EQ(read.Scale, 1.5);
  EXPECT_EQ(read.Units, duInches);
  EXPECT_DOUBLE_EQ(read.Grid3, 8);
  EXPECT_TRUE(read.FreeBands);
  EXPECT_EQ(read.ScriptFontName, "DejaVu Sans Mono");
  EXPECT_EQ(read.RecentFiles, prefs.RecentFiles);
  EXPECT_TRUE(read.ShowGrid) << "an unset key keeps its default";

  // These values go into the store directly, past Write, because Write would only put out what the
  // object holds. Reading into the same object also shows that a bad key replaces the earlier
  // value: Units was duInches and becomes 0.
  store.WriteString(TvqxDesignerPreferences::kSection, "Grid1", "0");
  store.WriteString(TvqxDesignerPreferences::kSection, "Units", "9");
  read.Read(store);
  EXPECT_DOUBLE_EQ(read.Grid1, 0.1) << "a stored 0 means the default";
  EXPECT_EQ(read.Units, 0);

  vqxRegisterReportClasses();
  TvqxReport report;
  TvqxDesignSession session(report);
  read.ApplyTo(session);
  EXPECT_EQ(session.RecentFiles().Files(), (std::vector<std::string>{"a.vq3", "b c.vq3"}));
  EXPECT_TRUE(session.FreeBands());
}

TEST(DesignerConnections, SurviveARestartWithoutTheirPasswordsAndRefuseNamesTaken) {
  TempFolder folder;
  const std::string file = folder.File("designer.ini");
  TvqxConnections connections;
  // Put returns an empty text on success and the reason otherwise. Both password options must be
  // dropped when saving, although the second is spelt PWD and has blanks around its name, so only
  // timeout=5 comes back.
  EXPECT_EQ(connections.Put({"Sales", "/data/sales.sqlite3", {"timeout=5", "Password=secret", " PWD = x"}}), "");
  EXPECT_EQ(connections.Put({"  ", "x.db", {}}), "A connection needs a name");
  EXPECT_EQ(connections.Put({"sales", "other.db", {}}), "Duplicate name") << "names ignore case";
  EXPECT_EQ(connections.Put({"Stock", "stock.db", {}}), "");
  // The last argument is the position of the entry being replaced. Stock sits at position 1, so
  // its own name is no duplicate there, while Sales still collides with position 0.
  EXPECT_EQ(connections.Put({"Stock", "stock2.db", {}}, 1), "") << "an entry may keep its own name";
  EXPECT_EQ(connections.Put({"Sales", "x.db", {}}, 1), "Duplicate name");
  {
    IniSettings store(file);
    connections.Save(store);
  }
  // The raw bytes are searched, so the password would be found under whatever key it was stored.
  EXPECT_EQ(ReadFileBytes(file).find("secret"), std::string::npos) << "no password reaches the file";
  IniSettings store(file);
  TvqxConnections read;
  read.Load(store);
  ASSERT_EQ(read.Items().size(), 2u);
  EXPECT_EQ(read.Items()[0], (TvqxConnection{"Sales", "/data/sales.sqlite3", {"timeout=5"}}));
  EXPECT_EQ(read.Items()[1].Database, "stock2.db");
  // The store still holds two entries at this point. Save has to remove the surplus one as well as
  // write the remaining one, or the next Load would bring it back.
  read.Remove(0);
  read.Save(store);
  TvqxConnections again;
  again.Load(store);
  EXPECT_EQ(again.Items().size(), 1u) << "a removed connection leaves the file";
}

TEST(DesignerStatus, UnitsPositionsAndTheSelectedObject) {
  EXPECT_EQ(vqxUnitsName(duCM), "Centimeters");
  EXPECT_EQ(vqxUnitsName(duChars), "Characters");
  // Positions are given in pixels at 96 to the inch, so 96 is 1.00 inch or 2.54 cm and 48 is 1.27
  // cm. In characters the two directions differ: 20 across and 35 down both make 2.00.
  EXPECT_EQ(vqxPairText(96, 192, duInches), "1.00; 2.00");
  EXPECT_EQ(vqxPairText(96, 48, duCM), "2.54; 1.27");
  EXPECT_EQ(vqxPairText(20, 35, duChars), "2.00; 2.00");

  vqxRegisterReportClasses();
  TvqxReport report;
  auto* page = new TvqxReportPage(&report);
  auto* group = new TvqxGroupHeader(&report);
  group->SetParent(page);
  group->SetName("GroupHeader1");
  group->SetCondition("Sales.\"region\"");
  auto* memo = new TvqxMemoView(&report);
  memo->SetParent(group);
  memo->SetName("Memo1");
  memo->SetText(std::string(200, 'x'));
  // The text after the name depends on the object: a group header shows its condition, a memo its
  // text. The memo's 200 characters are cut to 128.
  EXPECT_EQ(vqxSelectionText(report, *group), "GroupHeader1: Sales.\"region\"");
  EXPECT_EQ(vqxSelectionText(report, *memo), "Memo1: " + std::string(128, 'x'));
}

TEST(DesignerStatus, ScaleBoxTexts) {
  struct Case {
    const char* Text;
    double Scale;
  };
  // Blanks and the percent sign are ignored and the number is divided by 100. A text without a
  // number gives 0, which the clamp below turns into a scale of 1.
  for (const Case& c : {Case{"150%", 1.5}, Case{" 75 % ", 0.75}, Case{"Page width", 0}, Case{"", 0}}) {
    EXPECT_DOUBLE_EQ(vqxParseScale(c.Text), c.Scale) << c.Text;
  }
  EXPECT_DOUBLE_EQ(vqxClampScale(0), 1);
  EXPECT_DOUBLE_EQ(vqxClampScale(25), 20);
  // 1.256 is 125.6 percent, which is rounded and not cut off.
  EXPECT_EQ(vqxScaleText(1.256), "126%");
}

}  // namespace
}  // namespace vqx::test

namespace vqx::test {
namespace {

TEST(DesignTrees, InsertionTexts) {
  struct Case {
    const char* Declaration;
    const char* Insert;
  };
  // One comma fewer than there are parameters is inserted. Index and Count share a type but count
  // separately, so Copy has three parameters and two commas; one parameter gives empty parentheses
  // and none gives the bare name.
  for (const Case& c : {Case{"function Copy(S: String; Index, Count: Integer): String", "Copy(,,)"},
                        Case{"function Date: TDateTime", "Date"}, Case{"function Abs(e: Extended): Extended", "Abs()"},
                        Case{"procedure ShowMessage(Msg: Variant)", "ShowMessage()"},
                        Case{"function Random: Extended", "Random"}}) {
    EXPECT_EQ(vqxFunctionInsertText(c.Declaration), c.Insert) << c.Declaration;
  }
  EXPECT_EQ(vqxFieldInsertText("Sales", "amount"), "<Sales.\"amount\">");
}

TEST(DesignTrees, TheReportTreeHidesTheDataPageWhenItsComponentsMayNotBeEdited) {
  vqxRegisterReportClasses();
  TvqxReport report;
  auto* data = new TvqxDataPage(&report);
  data->SetName("Data");
  auto* page = new TvqxReportPage(&report);
  page->SetName("Page1");
  auto* band = new TvqxMasterData(&report);
  band->SetParent(page);
  band->SetName("MasterData1");
  TvqxTreeNode tree = vqxReportTree(report);
  // The size is asserted before indexing, since reading past the end of Children would be
  // undefined. The data page was created first, so Page1 is at position 1.
  ASSERT_EQ(tree.Children.size(), 2u);
  EXPECT_EQ(tree.Children[1].Text, "Page1");
  ASSERT_EQ(tree.Children[1].Children.size(), 1u);
  EXPECT_EQ(tree.Children[1].Children[0].Object, band);
  TvqxDesigner designer;
  // The designer is not passed to vqxReportTree, yet its restriction takes the data page out of
  // the tree and leaves Page1 alone.
  designer.SetRestrictions({drDontEditInternalDatasets});
  EXPECT_EQ(vqxReportTree(report).Children.size(), 1u);

  const TvqxTreeNode vars = vqxDataTreeVariables(report);
  // Calling back() on an empty vector is undefined, so this must stop the test first. The system
  // variables are the last category.
  ASSERT_FALSE(vars.Children.empty());
  EXPECT_EQ(vars.Children.back().Children.size(), 11u) << "the system variables";
  EXPECT_EQ(vars.Children.back().Children[3].Insert, "Page#");
}

}  // namespace
}  // namespace vqx::test
