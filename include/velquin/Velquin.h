#pragma once
// Everything a program needs to run reports: the platform's application object, the start-up
// registrations, the report, the data sets an application hands it, the prepared pages and the
// export filters. The preview window and the designer have headers of their own
// (preview/vqxPreview.h, preview/vqxPreviewRegistration.h, designer/vqxDesignerRegistration.h).

#include "base/vqxError.h"
#include "base/vqxStringList.h"
#include "base/vqxVariant.h"
#include "base/vqxVersion.h"
#include "engine/vqxEngine.h"
#include "objects/crosstab/vqxCrossRegistration.h"
#include "objects/table/vqxTableRegistration.h"
#include "output/vqxExportFilter.h"
#include "output/vqxOutputRegistration.h"
#include "output/vqxPdfExport.h"
#include "output/vqxPngExport.h"
#include "output/vqxPreviewPages.h"
#include "output/vqxTextExport.h"
#include "platform/vqxPlatformApp.h"
#include "platform/vqxUiService.h"
#include "report/crypt/vqxCompressor.h"
#include "report/data/vqxCSVTableComponent.h"
#include "report/data/vqxDBFTableComponent.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxSQLiteDatabase.h"
#include "report/data/vqxSQLiteQuery.h"
#include "report/data/vqxUserDataSet.h"
#include "report/data/vqxUserRows.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
