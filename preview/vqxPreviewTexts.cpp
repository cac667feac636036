/*
 * Looks up the preview's texts by key and fills in their arguments. The UI resources are asked
 * first, then the English table, and a key found in neither is returned as its own text. The
 * QString overloads go through vqxPreviewText, so they share its lookup and its marker rules.
 */
#include "preview/vqxPreviewTexts.h"

#include "report/res/vqxRes.h"

namespace vqx {
namespace {

struct TextEntry {
  std::string_view Key;
  std::string_view Text;
};

// Markers are filled by position, so the order of "%d" in an entry, or in a translation of it,
// must match the order in which callers pass the values.
constexpr TextEntry kTexts[] = {
    {"pvCaption", "Preview"},
    {"pvPrint", "Print"},
    {"pvOpen", "Open"},
    {"pvSave", "Save"},
    {"pvPdf", "PDF"},
    {"pvFind", "Find"},
    {"pvZoomIn", "Zoom in"},
    {"pvZoomOut", "Zoom out"},
    {"pvFullScreen", "Full screen"},
    {"pvOutline", "Outline"},
    {"pvThumbnails", "Thumbnails"},
    {"pvPageSettings", "Page settings"},
    {"pvEditPage", "Edit page"},
    {"pvFirst", "First page"},
    {"pvPrior", "Previous page"},
    {"pvNext", "Next page"},
    {"pvLast", "Last page"},
    {"pvHighlight", "Highlight editable text"},
    {"pvExpandAll", "Expand all"},
    {"pvCollapseAll", "Collapse all"},
    {"pvClose", "Close"},
    {"pvPageWidth", "Page width"},
    {"pvWholePage", "Whole page"},
    {"pvPageOf", "Page %d of %d"},
    {"pvOf", "of %d"},
    {"pvNotFound", "Text not found"},
    {"pvCaseSensitive", "Case sensitive"},
    {"pvTextToFind", "Text to find:"},
    {"pvFromBeginning", "Search from beginning"},
    {"pvReverse", "Reverse pages"},
    {"pvPageSettingsTitle", "Page Settings"},
    {"pvPaper", "Paper"},
    {"pvSize", "Size"},
    {"pvWidth", "Width"},
    {"pvHeight", "Height"},
    {"pvPortrait", "Portrait"},
    {"pvLandscape", "Landscape"},
    {"pvMargins", "Margins"},
    {"pvLeft", "Left"},
    {"pvTop", "Top"},
    {"pvRight", "Right"},
    {"pvBottom", "Bottom"},
    {"pvApplyCurrent", "Apply to the current page"},
    {"pvApplyAll", "Apply to all pages"},
    {"pvFindNext", "Find next (F3)"},
    {"pvFindPrevious", "Find previous"},
    {"pvStopFind", "Stop the search, or close the bar"},
    {"pvSearching", "Searching page %d of %d..."},
    {"pvFindStopped", "Search stopped"},
    {"pvPrepared", "Prepared Report"},
    {"pvLoading", "Loading file..."},
    {"pvExport", "Export"},
    {"pvFileNotFound", "File not found: %s"},
    {"pvIncomplete", "Incomplete: building was cancelled after page %d"},
};

}  // namespace

std::string vqxPreviewText(std::string_view key, std::initializer_list<std::string_view> args) {
  std::string text;
  if (vqxResources().Contains(key)) {
    text = vqxResources().Get(key);
  } else {
    text = std::string(key);
    for (const TextEntry& e : kTexts)
      if (e.Key == key) text = std::string(e.Text);
  }
  // Each argument takes the next marker: "Page %d of %d" with 3 and 12 becomes "Page 3 of 12". A
  // '%' not followed by 's' or 'd' stays as text, surplus arguments are dropped and surplus
  // markers remain.
  size_t at = 0;
  for (std::string_view arg : args) {
    for (at = text.find('%', at); at != std::string::npos && at + 1 < text.size(); at = text.find('%', at + 1))
      if (text[at + 1] == 's' || text[at + 1] == 'd') break;
    if (at == std::string::npos || at + 1 >= text.size()) break;
    text.replace(at, 2, arg);
    // Going on behind the inserted text keeps a "%d" inside an argument, such as a file name, from
    // being taken for a marker.
    at += arg.size();
  }
  return text;
}

QString PreviewText(std::string_view key, std::initializer_list<std::string_view> args) {
  return QString::fromStdString(vqxPreviewText(key, args));
}

QString PreviewText(std::string_view key, int a) { return PreviewText(key, {std::to_string(a)}); }

// The temporary strings live until the full call has ended, so the views made of them stay valid
// while the text is built.
QString PreviewText(std::string_view key, int a, int b) {
  return PreviewText(key, {std::to_string(a), std::to_string(b)});
}

}  // namespace vqx
