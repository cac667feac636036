#pragma once
// What the demo's window decides, without the window: the window's report, the data module,
// the designer settings and the components that make the object families available; which
// sample a tree node selects, loading its template, the file label and the description; and
// the same report prepared and written as PDF with no window at all.

#include <memory>
#include <string>

#include "base/vqxStringList.h"

namespace vqx {

class TComponent;
class TReportData;
class TvqxDesigner;
class TvqxReport;

// Registers what the demo uses without a window: report and data-set classes, the crypter
// class, the export filters and the engine.
void vqxDemoRegisterClasses();

class TvqxDemoModel {
public:
  // Samples and data lie in `folder`. The report starts with the built-in template.
  explicit TvqxDemoModel(std::string folder);
  ~TvqxDemoModel();
  TvqxDemoModel(const TvqxDemoModel&) = delete;
  TvqxDemoModel& operator=(const TvqxDemoModel&) = delete;

  // The window is shown: the report's settings store, the data folder, the SQLite connection.
  void FormShow();

  // Selecting a tree node, by its state index: -1 a group (then `groupIndex` tells which),
  // else a sample number. A group answers the number of its first sample for the window to
  // select (which loads it), or -1 when it has none; a sample is loaded and answers its number.
  int TreeChange(int stateIndex, int groupIndex = -1);
  // Loads the sample's template into the report (an empty report when it has no file).
  void LoadSample(int number);

  // The folder with a trailing separator.
  const std::string& WPath() const noexcept { return FWPath; }
  // " Report file: NUMBER.vq3" once a sample was selected.
  const std::string& FileLabel() const noexcept { return FFileLabel; }
  // The loaded template's description.
  const StringList& Description() const noexcept { return FDescription; }
  bool ButtonsEnabled() const noexcept { return FButtonsEnabled; }
  int CurrentSample() const noexcept { return FCurrent; }
  // The template file of the current sample, whether it exists or not.
  std::string CurrentFile() const;

  TvqxReport& Report() const noexcept { return *FReport; }
  TReportData& Data() const noexcept { return *FData; }
  TvqxDesigner& DesignerSettings() const noexcept { return *FDesigner; }

  // Prepares the sample over the demo data with no window and writes it as PDF to `pdf`
  // (complete or not at all). False with the reason in `error`.
  bool ExportPdf(int number, const std::string& pdf, std::string& error);

  // The built-in start template: a data page and an A4 page whose title says "THE REPORT".
  static void LoadStartTemplate(TvqxReport& report);

private:
  std::string FWPath;
  std::unique_ptr<TComponent> FOwner;  // the window's non-visual components
  TReportData* FData = nullptr;
  TvqxReport* FReport = nullptr;
  TvqxDesigner* FDesigner = nullptr;
  std::string FFileLabel;
  StringList FDescription;
  bool FButtonsEnabled = false;
  int FCurrent = -1;
};

}  // namespace vqx
