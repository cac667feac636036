// velquin-demo: the demo window with its sample reports; without a window, the list of the
// samples and any sample written as PDF.

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "base/vqxNumbers.h"
#include "demo/unit1.h"
#include "demo/vqxDemoModel.h"
#include "demo/vqxDemoSamples.h"
#include "designer/vqxDesignerRegistration.h"
#include "objects/barcode/design/vqxBarcodeEditorForm.h"
#include "objects/crosstab/design/vqxDBCrossEditorForm.h"
#include "platform/vqxPlatformApp.h"
#include "preview/vqxPreviewRegistration.h"

namespace {

constexpr const char* kUsage =
    "usage: velquin-demo                    open the demo window\n"
    "       velquin-demo --list             one line per sample: number, whether its file exists (yes/no),\n"
    "                                       group and text, separated by tabs\n"
    "       velquin-demo --export NUMBER OUT.pdf\n"
    "                                       prepare the sample over the demo data and write it as PDF\n";

// The samples and the data lie beside the program.
std::string ProgramFolder() {
  std::error_code ec;
  // The link names the running program itself, so the folder depends neither on the current
  // directory nor on argv[0]. Because `ec` is passed, a failed read does not throw, and the
  // current directory is used instead.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

int List(const std::string& folder) {
  for (const vqx::TvqxDemoGroup& g : vqx::vqxDemoSampleTree())
    for (const vqx::TvqxDemoSample& s : g.Samples) {
      // A sample whose file is missing still gets its line, marked "no", so the number of lines
      // depends on the sample tree alone and not on what is on disk.
      const bool exists = std::filesystem::is_regular_file(vqx::vqxDemoSampleFile(folder, s.Number));
      std::printf("%d\t%s\t%s\t%s\n", s.Number, exists ? "yes" : "no", g.Text.c_str(), s.Text.c_str());
    }
  return 0;
}

int Export(int argc, char** argv, const std::string& folder, const char* numberText, const char* out) {
  std::int32_t number = 0;
  // Tested before the application and the model are built, so a wrong number ends early. Status 2
  // means wrong usage, as in main, and 1 an export that failed.
  if (!vqx::TryStrToInt(numberText, number) || !vqx::vqxDemoHasSample(number)) {
    std::fprintf(stderr, "velquin-demo: no sample has the number \"%s\" (see --list)\n", numberText);
    return 2;
  }
  vqx::PlatformApplication app(argc, argv, true);
  vqx::vqxDemoRegisterClasses();
  vqx::TvqxDemoModel model(folder);
  // No window is shown in this mode, so the call that TForm1 makes from its first show event is
  // made here by hand, before the model is asked to export.
  model.FormShow();
  std::string error;
  if (!model.ExportPdf(number, out, error)) {
    std::fprintf(stderr, "velquin-demo: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int Window(int argc, char** argv, const std::string& folder) {
  QApplication app(argc, argv);
  vqx::vqxDemoRegisterClasses();
  vqx::vqxRegisterPreview();
  vqx::vqxRegisterDesigner();
  vqx::vqxRegisterBarcodeForms();
  vqx::vqxRegisterCrossTabForms();
  int status = 0;
  {
    // The inner block ends the form's life before the unregister calls below run, and well before
    // `app` goes, which no widget may outlive.
    vqx::TForm1 form(folder);
    form.show();
    status = app.exec();
  }
  vqx::vqxUnregisterDesigner();
  vqx::vqxUnregisterPreview();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string folder = ProgramFolder();
    if (argc == 1) return Window(argc, argv, folder);
    const std::string command = argv[1];
    if (command == "--list" && argc == 2) return List(folder);
    // Four counts the program name, the command, NUMBER and OUT.pdf. With another count, --list
    // and --export fall through to the usage text on stderr and status 2.
    if (command == "--export" && argc == 4) return Export(argc, argv, folder, argv[2], argv[3]);
    if (command == "--help" || command == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velquin-demo: %s\n", e.what());
    return 1;
  }
}
