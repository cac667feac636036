#include "report/vqxRegistration.h"

#include "base/vqxClassRegistry.h"
#include "report/vqxFrame.h"
#include "report/vqxLineView.h"
#include "report/vqxPictureView.h"
#include "report/vqxShapeView.h"

namespace vqx {

void vqxRegisterReportClasses() {
  RegisterClasses<TvqxFrame, TvqxShapeView, TvqxCustomLineView, TvqxLineView, TvqxPictureView>();
}

}  // namespace vqx
