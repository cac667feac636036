// Opens the designer on a template (a new one without an argument); the designer saves it.
//
//   design_report [TEMPLATE.vq3]

#include <QApplication>
#include <cstdio>

#include <velquin/Velquin.h>

#include "designer/vqxDesignerForm.h"
#include "designer/vqxDesignerRegistration.h"
#include "preview/vqxPreviewRegistration.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vqx::vqxRegisterReportClasses();
  vqx::vqxRegisterDataSetClasses();
  vqx::vqxRegisterCrossTabObjects();
  vqx::vqxRegisterTableObjects();
  vqx::vqxRegisterOutput();
  vqx::vqxRegisterEngine();
  vqx::vqxRegisterPreview();  // the designer's Preview command opens the preview window
  vqx::vqxRegisterDesigner();

  vqx::TvqxReport report;
  if (argc > 1 && !report.LoadFromFile(argv[1])) {
    std::fprintf(stderr, "%s: cannot load the template\n", argv[1]);
    return 1;
  }
  int status = 0;
  {
    vqx::TvqxDesignerForm form(report);
    if (argc <= 1) form.Session().NewReport();
    form.show();
    status = app.exec();
  }
  vqx::vqxUnregisterDesigner();
  vqx::vqxUnregisterPreview();
  return status;
}
