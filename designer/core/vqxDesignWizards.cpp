/*
 * Keeps one process-wide list of wizards that start a new report, page or dialog page, and gathers
 * the templates offered beside them. Registering adds to the list or replaces by name, and running
 * a wizard hands the session to its callback.
 */
#include "designer/core/vqxDesignWizards.h"

#include <algorithm>
#include <filesystem>

#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxDesigner.h"

namespace vqx {
namespace {

std::vector<TvqxWizardItem>& Items() {
  // A local static is built at first use, so registering works even during static initialisation
  // elsewhere.
  static std::vector<TvqxWizardItem> items;
  return items;
}

}  // namespace

void vqxRegisterWizard(TvqxWizardItem item) {
  for (TvqxWizardItem& w : Items())
    if (w.Name == item.Name) {
      // Replacing in place keeps the wizard's position in the list.
      w = std::move(item);
      return;
    }
  Items().push_back(std::move(item));
}

const std::vector<TvqxWizardItem>& vqxWizards() { return Items(); }

// The pointer leads into the vector, so a later registration may leave it dangling.
const TvqxWizardItem* vqxFindWizard(std::string_view name) {
  for (const TvqxWizardItem& w : Items())
    if (w.Name == name) return &w;
  return nullptr;
}

void vqxRegisterStandardWizards() {
  static bool done = false;
  if (done) return;
  // Later calls do nothing, so they cannot overwrite a standard wizard replaced since.
  done = true;
  vqxRegisterWizard({"wzBlankReport", "Blank report", "An empty report: a data page and one report page.", "new", true,
                     [](TvqxDesignSession& s) {
                       // The restriction is tested first, so no question about unsaved changes
                       // appears when creating reports is forbidden.
                       if (!vqxDesignerAllows(drDontCreateReport) || !s.CheckModified()) return false;
                       s.NewReport();
                       return true;
                     }});
  vqxRegisterWizard({"wzNewPage", "Report page", "A new report page after the current one.", "newpage", false,
                     [](TvqxDesignSession& s) { return s.NewPage() != nullptr; }});
  vqxRegisterWizard({"wzNewDialog", "Dialog page", "A new dialog page.", "newdialog", false,
                     [](TvqxDesignSession& s) { return s.NewDialog() != nullptr; }});
}

std::vector<std::string> vqxNewItemTemplates() {
  std::vector<std::string> templates;
  TvqxDesigner* designer = TvqxDesigner::Current();
  if (!designer) return templates;
  if (designer->Handlers().OnGetTemplateList) {
    designer->Handlers().OnGetTemplateList(templates);
    return templates;
  }
  if (designer->TemplateDir().empty()) return templates;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(designer->TemplateDir(), ec))
    if (e.is_regular_file(ec) && e.path().extension() == "." + designer->TemplatesExt())
      templates.push_back(e.path().string());
  std::sort(templates.begin(), templates.end());
  return templates;
}

}  // namespace vqx
