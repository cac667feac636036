/*
 * Resolves text keys to the words the designer shows. A lookup tries the resource table, then the
 * built-in English texts, then the command captions, and finally returns the key itself. The other
 * two functions build on that lookup, one filling in an argument and the other adding a file
 * extension.
 */
#include "designer/core/vqxDesignerTexts.h"

#include "designer/core/vqxDesigner.h"
#include "designer/core/vqxDesignerCommands.h"
#include "report/res/vqxRes.h"

namespace vqx {
namespace {

struct TextEntry {
  std::string_view Key;
  std::string_view Text;
};

// Texts with "%s" are meant for vqxFormatDesignerText, and a translation has to keep the mark for
// the argument to appear.
constexpr TextEntry kTexts[] = {
    {"dsCaption", "Velquin - "},
    {"dsCodeTab", "Code"},
    {"dsDataTab", "Data"},
    {"dsPageTab", "Page"},
    {"dsPageNotPage", "Page object is not page"},
    {"dsCantDeleteAncestor", "Could not delete %s, it was introduced in the ancestor report"},
    {"dsReplaceQuestion", "Replace this occurence of '%s'?"},
    {"dsTextNotFound", "Text '%s' not found"},
    {"dsSaveChanges", "Save changes to %s?"},
    {"dsSavePreviewPage", "Save changes to preview page?"},
    {"dsCouldntLoad", "Couldn't load file"},
    {"dsClearCode", "This will clear all code. Do you want to continue?"},
    {"dsUntitled", "Untitled."},
    {"dsUnitsCM", "Centimeters"},
    {"dsUnitsInches", "Inches"},
    {"dsUnitsPixels", "Pixels"},
    {"dsUnitsChars", "Characters"},
    {"dsSelectSameTypeOnParent", "Select same type on Parent"},
    {"dsSelectSameTypeOnPage", "Select same type on Page"},
    {"dsAddChildBand", "Add child band"},
    {"dsTabOrder", "Tab Order..."},
    {"dsResetToParent", "Reset to Parent object"},
    {"dsResetToParentWithChilds", "Reset to Parent object with childs"},
    {"dsConnections", "Connections..."},
    {"dsLanguage", "Language"},
    {"dsVerticalBands", "Vertical bands"},
    {"dsReportFilter", "Report (*.vq3)|*.vq3"},
    {"dsNoStyle", "No style"},
};

}  // namespace

std::string vqxDesignerText(std::string_view key) {
  if (vqxResources().Contains(key)) return vqxResources().Get(key);
  for (const TextEntry& e : kTexts)
    if (e.Key == key) return std::string(e.Text);
  // Command names serve as keys too, so "OpenCmd" gives "Open..." when no translation exists.
  if (const TvqxDesignerCommandInfo* command = vqxFindDesignerCommand(key)) return std::string(command->Caption);
  return std::string(key);
}

std::string vqxFormatDesignerText(std::string_view key, std::string_view argument) {
  std::string text = vqxDesignerText(key);
  // Only the first "%s" is replaced, and the argument goes in literally, so a "%s" inside it
  // stays. A text without the mark comes back unchanged.
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

std::string vqxUntitledName() {
  const TvqxDesigner* designer = TvqxDesigner::Current();
  // The text ends in its own dot, so the extension is added without one. With no current designer
  // the result in English is "Untitled.vq3".
  return vqxDesignerText("dsUntitled") + (designer ? designer->TemplatesExt() : std::string("vq3"));
}


}  // namespace vqx
