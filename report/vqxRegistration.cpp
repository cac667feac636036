/*
 * One call puts the report object classes into the class registry and then sets up the script
 * languages.
 */
#include "report/vqxRegistration.h"

#include "base/vqxClassRegistry.h"
#include "report/vqxBand.h"
#include "report/vqxFrame.h"
#include "report/vqxLineView.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxPictureView.h"
#include "report/vqxReport.h"
#include "report/vqxShapeView.h"
#include "script/zq_ilanguages.h"

namespace vqx {

void vqxRegisterReportClasses() {
  // A class is registered here only by being named in this list, so a new report object class
  // needs an entry here as well as its own StaticClass. Abstract-sounding names such as
  // TvqxCustomLineView are registered like the others.
  RegisterClasses<TvqxChild, TvqxColumnFooter, TvqxColumnHeader, TvqxMasterData, TvqxDetailData, TvqxSubdetailData,
                  TvqxDataBand4, TvqxDataBand5, TvqxDataBand6, TvqxDialogPage, TvqxFooter, TvqxFrame, TvqxGroupFooter,
                  TvqxGroupHeader, TvqxHeader, TvqxLineView, TvqxOverlay, TvqxPageFooter, TvqxPageHeader,
                  TvqxPictureView, TvqxReportPage, TvqxReportSummary, TvqxReportTitle, TvqxShapeView, TvqxSubreport,
                  TvqxNullBand, TvqxCustomLineView, TvqxDataPage, TvqxReport, TvqxMemoView, TvqxSysMemoView>();
  // Templates script in any of the four languages.
  zqRegisterStandardLanguages();
}

}  // namespace vqx
