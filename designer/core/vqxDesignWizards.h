#pragma once
// The wizard collection the "New..." dialog shows: what starts a new report, page or dialog
// page, each with its caption, description, icon and whether it also sits on a tool bar.
// Registered once per process; the templates of the template folder come beside them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vqx {

class TvqxDesignSession;

struct TvqxWizardItem {
  std::string Name;         // a unique key, for example "wzBlankReport"
  std::string Caption;      // what the dialog shows
  std::string Description;
  std::string Icon;
  bool OnToolBar = false;
  // Runs the wizard on the session; true when it changed the report.
  std::function<bool(TvqxDesignSession&)> Run;
};

// A second registration of a name replaces the first.
void vqxRegisterWizard(TvqxWizardItem item);
const std::vector<TvqxWizardItem>& vqxWizards();
const TvqxWizardItem* vqxFindWizard(std::string_view name);
// The blank report, the new page and the new dialog page; once per process.
void vqxRegisterStandardWizards();

// The templates a new report may start from: the host's list when it gives one, else the
// files of the designer's template folder with its template extension, sorted.
std::vector<std::string> vqxNewItemTemplates();

}  // namespace vqx
