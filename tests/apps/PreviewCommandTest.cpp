// velquin preview opens the window on a template or a prepared report; --screenshot saves
// its picture once the report is built, so the window can be checked with no one at it.

#include <gtest/gtest.h>

#include <string>

#include "base/vqxStream.h"
#include "tests/support/ToolRunner.h"

namespace {

using vqx::test::RunTool;
using vqx::test::ToolResult;

std::string Sample(const char* name) { return std::string(VQX_SOURCE_DIR) + "/samples/" + name; }

bool IsPng(const std::string& bytes) { return bytes.size() > 1000 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

TEST(VelquinPreview, ShowsATemplateAndAPreparedReportAndSavesTheirPicture) {
  vqx::test::TempFolder folder;
  ToolResult r = RunTool(VELQUIN, {"preview", Sample("sales.vq3"), "--screenshot", folder.File("template.png")});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_TRUE(IsPng(vqx::ReadFileBytes(folder.File("template.png"))));

  r = RunTool(VELQUIN, {"prepare", Sample("sales.vq3"), "-o", folder.File("sales.vp3")});
  ASSERT_EQ(r.Status, 0) << r.Output;
  r = RunTool(VELQUIN, {"preview", folder.File("sales.vp3"), "--screenshot", folder.File("prepared.png")});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_TRUE(IsPng(vqx::ReadFileBytes(folder.File("prepared.png"))));
}

TEST(VelquinPreview, ReportsAFailedRunAndAMissingDisplay) {
  vqx::test::TempFolder folder;
  ToolResult r = RunTool(VELQUIN, {"preview", folder.File("missing.vp3"), "--screenshot", folder.File("x.png")});
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("missing.vp3"), std::string::npos) << r.Output;

  r = RunTool("env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", VELQUIN, "preview",
                      Sample("sales.vq3")});
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("needs a display"), std::string::npos) << r.Output;
}

}  // namespace
