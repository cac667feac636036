/*
 * Builds the demo's report, data module, designer settings and data components under one owner,
 * then drives them by sample number. A selected number becomes a file path, the report loads that
 * template, and the label and description follow from it. The data module receives the folder in
 * FormShow and nowhere else here, so that call has to come before a sample that reads data is
 * prepared. ExportPdf goes through the same LoadSample, so it also changes the current sample,
 * label and description.
 */
#include "demo/vqxDemoModel.h"

#include <stdlib.h>

#include <filesystem>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "db/vqxSQLite.h"
#include "demo/unit2.h"
#include "demo/vqxDemoSamples.h"
#include "designer/core/vqxDesigner.h"
#include "objects/barcode/design/vqxBarcodeDesign.h"
#include "objects/crosstab/design/vqxCrossDesign.h"
#include "objects/table/design/vqxTableDesign.h"
#include "engine/vqxEngine.h"
#include "output/vqxExportFilter.h"
#include "output/vqxOutputRegistration.h"
#include "output/vqxPreviewPages.h"
#include "platform/vqxFont.h"
#include "report/crypt/vqxCrypt.h"
#include "report/crypt/vqxCryptRegistration.h"
#include "report/data/vqxDBComponents.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace vqx {

namespace {

// The literals join with no line breaks between them, so a fragment that ends inside a tag must
// end with its own space, as after LeftMargin and Font.Style.
constexpr const char* kStartTemplate =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<TvqxReport Version=\"6.4.6\" ScriptLanguage=\"PascalScript\">"
    "<TvqxDataPage Name=\"Data\" Width=\"1000\" Height=\"1000\"/>"
    "<TvqxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"10\" "
    "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">"
    "<TvqxReportTitle Name=\"ReportTitle1\" Left=\"0\" Top=\"20\" Width=\"718.1107\" Height=\"22.67718\">"
    "<TvqxMemoView Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"18.89765\" Font.Style=\"1\" "
    "Text=\"THE REPORT\"/>"
    "</TvqxReportTitle></TvqxReportPage></TvqxReport>";

// "" becomes "./", "data" becomes "data/" and "data/" stays as it is. The empty case comes first
// because back() needs at least one character.
std::string WithSeparator(std::string folder) {
  if (folder.empty()) folder = ".";
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// Call this before constructing a TvqxDemoModel: its constructor already loads a template that
// names report classes, and ExportPdf later looks up its filter by the name "pdf".
void vqxDemoRegisterClasses() {
  vqxRegisterReportClasses();
  vqxRegisterDataSetClasses();
  vqxRegisterCryptClasses();
  vqxRegisterOutput();
  vqxRegisterEngine();
  vqxRegisterCrossTabDesign();
  vqxRegisterBarcodeDesign();
  vqxRegisterTableDesign();
}

TvqxDemoModel::TvqxDemoModel(std::string folder)
    : FWPath(WithSeparator(std::move(folder))), FOwner(std::make_unique<TComponent>()) {
  FData = new TReportData(FOwner.get());
  FReport = new TvqxReport(FOwner.get());
  FReport->SetName("vqxReport1");
  LoadStartTemplate(*FReport);

  FDesigner = new TvqxDesigner(FOwner.get());
  FDesigner->SetDefaultScriptLanguage("PascalScript");
  TFont font;
  font.SetName("Arial");
  font.SetHeight(-13);
  FDesigner->SetDefaultFont(font);
  // The margins of 10 and paper size 9 repeat what kStartTemplate gives Page1; change both places
  // together to keep new pages like the start page.
  FDesigner->SetDefaultLeftMargin(10);
  FDesigner->SetDefaultRightMargin(10);
  FDesigner->SetDefaultTopMargin(10);
  FDesigner->SetDefaultBottomMargin(10);
  FDesigner->SetDefaultPaperSize(9);
  FDesigner->SetDefaultOrientation(poPortrait);
  FDesigner->SetTemplatesExt("vq3");
  FDesigner->SetRTLLanguage(false);
  FDesigner->SetMemoParentFont(false);

  // The families that exist: the DBF and SQLite data components and the crypter, which makes
  // templates with a password load and save encrypted.
  new TvqxDBFComponents(FOwner.get());
  auto* sqlite = new TvqxSQLiteComponents(FOwner.get());
  // The SQLite components work on the data module's own connection, the one SetDataFolder points
  // at the demo database.
  sqlite->SetDefaultDatabase(&FData->SqlLite());
  new TvqxCrypt(FOwner.get());
}

// FOwner is a member and is destroyed after this body, so the explicit delete is what puts the
// report ahead of the data module.
TvqxDemoModel::~TvqxDemoModel() {
  // The report lets go of the data sets before they go.
  delete FReport;
  FReport = nullptr;
}

void TvqxDemoModel::LoadStartTemplate(TvqxReport& report) {
  MemoryStream stream(kStartTemplate);
  report.LoadFromStream(stream);
}

void TvqxDemoModel::FormShow() {
  FReport->SetIniFile("\\SoftWare\\Orbisant");
  FData->SetDataFolder(FWPath);
}

// With stateIndex -1, groupIndex 1 answers 1, the first sample of "Basic reports", and loads
// nothing. Index 10, the closing empty group, and index 11, past the end, both answer -1.
int TvqxDemoModel::TreeChange(int stateIndex, int groupIndex) {
  if (stateIndex >= 0) {
    LoadSample(stateIndex);
    return stateIndex;
  }
  const std::vector<TvqxDemoGroup>& tree = vqxDemoSampleTree();
  if (groupIndex < 0 || static_cast<size_t>(groupIndex) >= tree.size()) return -1;
  const TvqxDemoGroup& group = tree[static_cast<size_t>(groupIndex)];
  return group.Samples.empty() ? -1 : group.Samples.front().Number;
}

// The number is not checked against the catalogue. The description is taken after the load, since
// it comes from the template just read.
void TvqxDemoModel::LoadSample(int number) {
  FButtonsEnabled = true;
  FCurrent = number;
  FReport->LoadFromFile(vqxDemoSampleFile(FWPath, number), false);
  FFileLabel = " Report file: " + vqxDemoSampleFileName(number);
  FDescription = FReport->ReportOptions().Description;
}

std::string TvqxDemoModel::CurrentFile() const {
  return FCurrent < 0 ? std::string() : vqxDemoSampleFile(FWPath, FCurrent);
}

bool TvqxDemoModel::ExportPdf(int number, const std::string& pdf, std::string& error) {
  const std::string file = vqxDemoSampleFile(FWPath, number);
  // Tested up front because LoadSample accepts a missing file and leaves an empty report, which
  // would otherwise go on to be prepared.
  if (!std::filesystem::is_regular_file(file)) {
    error = "sample " + std::to_string(number) + " has no template file (" + file + ")";
    return false;
  }
  FReport->EngineOptions().NewSilentMode = simSilent;
  LoadSample(number);
  // Set on both sides of the load, so the report is silent while loading and while preparing,
  // whatever the load does to this option.
  FReport->EngineOptions().NewSilentMode = simSilent;
  // A load error skips PrepareReport, and the same error list supplies the text in either case.
  if (!FReport->Errors().Empty() || !FReport->PrepareReport()) {
    error = file + ": " + FReport->Errors().Text();
    return false;
  }
  std::unique_ptr<TvqxExportFilter> filter = vqxCreateExportFilter("pdf");
  if (!filter) {
    error = "no PDF export filter is registered";
    return false;
  }
  // Written in a private folder first, so that the target appears only once it is complete.
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "velquin-demo-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer, and pattern
  // then holds the real folder name.
  if (!::mkdtemp(pattern.data())) {
    error = "no private folder for the export";
    return false;
  }
  const fs::path work = pattern;
  // Removes the work folder on every return from here on. The error_code overload keeps a failed
  // removal from throwing out of the destructor.
  struct Cleanup {
    fs::path Folder;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(Folder, ignored);
    }
  } cleanup{work};
  filter->SetFileName((work / "out.pdf").string());
  auto* pages = static_cast<TvqxPreviewPages*>(FReport->PreviewPages());
  if (!pages->Export(*filter, {})) {
    error = "the export of sample " + std::to_string(number) + " failed";
    return false;
  }
  // The filter is destroyed before its output is read back, so nothing it still holds can be
  // outstanding.
  filter.reset();
  const std::string bytes = ReadFileBytes((work / "out.pdf").string());
  SaveFileSafely(pdf, [&bytes](Stream& out) { out.Write(bytes); });
  return true;
}

}  // namespace vqx
