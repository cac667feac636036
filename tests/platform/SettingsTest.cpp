/*
 * Runs one set of reads and writes, CheckStore, against both IniSettings and UserSettings, so that
 * callers can use either through SettingsStore. The stores are then opened again on the same path
 * to see what reached the disk. The remaining tests cover what is particular to each: the text of
 * an ini file, the key paths of the user store, and how OpenSettings picks between them. Files
 * live in a TempDir, which must be declared before the stores so that it is removed after they
 * have finished writing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "platform/vqxSettings.h"

using namespace vqx;

namespace {

// A folder that exists as long as the object. The process id keeps parallel test runs apart, but
// two objects alive in one process would share the folder, and the first to go would delete it for
// both.
class TempDir {
public:
  TempDir() : FPath(std::filesystem::temp_directory_path() / ("vqx_settings_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(FPath);
  }
  ~TempDir() { std::filesystem::remove_all(FPath); }
  // Only builds the path; the file itself is not created.
  std::string File(const char* name) const { return (FPath / name).string(); }

private:
  std::filesystem::path FPath;
};

// The same behaviour from both kinds of store.
void CheckStore(SettingsStore& s) {
  // Needs a store without this value, so CheckStore cannot run twice on the same file.
  EXPECT_EQ(s.ReadString("Form5.TvqxDesignerForm", "Left", "none"), "none");
  s.WriteString("Form5.TvqxDesignerForm", "Left", "120");
  s.WriteInteger("Form5.TvqxDesignerForm", "Top", -7);
  s.WriteBool("Form5.TvqxDesignerForm", "Maximized", true);
  s.WriteFloat("Form5.TvqxDesignerForm", "Zoom", 1.25);
  s.WriteString("Recent", "File1", "C:\\reports\\a, b.vq3");
  s.WriteString("Recent", "Unicode", "Grüße €");
  EXPECT_EQ(s.ReadInteger("Form5.TvqxDesignerForm", "Left", 0), 120);
  EXPECT_EQ(s.ReadInteger("Form5.TvqxDesignerForm", "Top", 0), -7);
  EXPECT_TRUE(s.ReadBool("Form5.TvqxDesignerForm", "Maximized", false));
  EXPECT_DOUBLE_EQ(s.ReadFloat("Form5.TvqxDesignerForm", "Zoom", 0), 1.25);
  EXPECT_EQ(s.ReadString("Recent", "File1", ""), "C:\\reports\\a, b.vq3");
  EXPECT_EQ(s.ReadString("Recent", "Unicode", ""), "Grüße €");
  EXPECT_EQ(s.ReadInteger("Recent", "File1", 42), 42);  // not a number: the default
  EXPECT_TRUE(s.SectionExists("Recent"));
  EXPECT_FALSE(s.SectionExists("Nothing"));
  EXPECT_TRUE(s.ValueExists("Recent", "File1"));
  EXPECT_EQ(s.ReadSection("Recent"), (std::vector<std::string>{"File1", "Unicode"}));
  // One value is deleted while "Unicode" stays, so the section still exists for EraseSection to
  // remove. Afterwards only the form's section is left, which the callers rely on when they list
  // the sections.
  s.DeleteKey("Recent", "File1");
  EXPECT_FALSE(s.ValueExists("Recent", "File1"));
  s.EraseSection("Recent");
  EXPECT_FALSE(s.SectionExists("Recent"));
  s.Flush();
}

}  // namespace

TEST(IniSettings, StoresTypedValuesAndSurvivesReopening) {
  TempDir dir;
  const std::string path = dir.File("designer.ini");
  {
    IniSettings ini(path);
    CheckStore(ini);
    // Written after the Flush in CheckStore, so it reaches the file only if the store saves when
    // it is destroyed at the end of this block.
    ini.WriteString("Resources", "Language", "German");
  }
  IniSettings again(path);
  EXPECT_EQ(again.ReadString("resources", "LANGUAGE", ""), "German");  // names ignore case
  EXPECT_EQ(again.ReadInteger("Form5.TvqxDesignerForm", "Top", 0), -7);
  EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"Form5.TvqxDesignerForm", "Resources"}));
}

TEST(IniSettings, KeepsCommentsAndReadsHandWrittenFiles) {
  TempDir dir;
  const std::string path = dir.File("hand.ini");
  // Puts the awkward cases in one file: a UTF-8 byte order mark, both comment signs, blanks around
  // names and values, a second equals sign, an empty value and a last line without a line end.
  WriteFileBytes(path, "\xEF\xBB\xBF; settings\n[Main]\n  Name = Value with = sign \n# note\nEmpty=\n[Other]\nx=1");
  {
    IniSettings ini(path);
    // The line is split at its first equals sign and both parts are trimmed; the later sign
    // belongs to the value.
    EXPECT_EQ(ini.ReadString("Main", "Name", ""), "Value with = sign");
    EXPECT_TRUE(ini.ValueExists("Main", "Empty"));
    EXPECT_EQ(ini.ReadInteger("Other", "x", 0), 1);
    ini.WriteString("Main", "Line", "two\r\nlines");  // may not break the file
  }
  const std::string text = ReadFileBytes(path);
  EXPECT_NE(text.find("; settings"), std::string::npos);
  EXPECT_NE(text.find("# note"), std::string::npos);
  IniSettings again(path);
  // The carriage return and the line feed each became a blank, hence two of them.
  EXPECT_EQ(again.ReadString("Main", "Line", ""), "two  lines");
  EXPECT_EQ(again.ReadSections().size(), 2u);
  // Reading the file and giving its text back changes nothing.
  EXPECT_EQ(again.Text(), text);
}

TEST(IniSettings, AFileThatCannotBeWrittenRaisesOnFlush) {
  // A missing folder is no error when opening or reading; defaults are returned, and the failure
  // comes when the store has to write.
  IniSettings ini("/no/such/folder/settings.ini");
  EXPECT_EQ(ini.ReadString("A", "B", "d"), "d");
  ini.WriteString("A", "B", "C");
  EXPECT_THROW(ini.Flush(), EVqxError);
  ini.SetText("");  // nothing is left to write when the store goes
  EXPECT_THROW(ini.Flush(), EVqxError);
  ini.EraseSection("A");
}

TEST(UserSettings, KeyPathsAndSectionsNameTheSameValues) {
  TempDir dir;
  const std::string file = dir.File("user.conf");
  {
    UserSettings user("\\Software\\Orbisant", file);
    CheckStore(user);
    user.WriteString("Resources", "Language", "French");
  }
  // The section name can be part of the key path. The section is then empty in the call, and the
  // value is the same one that was written as "Resources" above.
  UserSettings resources("\\Software\\Orbisant\\Resources", file);
  EXPECT_EQ(resources.ReadString("", "Language", ""), "French");
  UserSettings root("\\Software\\Orbisant", file);
  EXPECT_EQ(root.ReadSections(), (std::vector<std::string>{"Form5.TvqxDesignerForm", "Resources"}));
  // Both keys share one file, yet neither sees the other's sections.
  UserSettings other("\\Software\\Elsewhere", file);
  EXPECT_FALSE(other.SectionExists("Resources"));
}

TEST(Settings, OpenSettingsTakesOnlyIniFilesAsFiles) {
  TempDir dir;
  // The upper case ending shows that the extension is compared ignoring case.
  auto ini = OpenSettings(dir.File("report.INI"));
  EXPECT_NE(dynamic_cast<IniSettings*>(ini.get()), nullptr);
  auto key = OpenSettings("\\Software\\Orbisant");
  EXPECT_NE(dynamic_cast<UserSettings*>(key.get()), nullptr);
  auto notIni = OpenSettings(dir.File(".bashrc"));
  EXPECT_EQ(dynamic_cast<IniSettings*>(notIni.get()), nullptr);
}
