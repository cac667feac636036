/*
 * Puts the plain and the data set cross-tab into a palette category of their own and installs
 * their workspace designer. The object classes are registered first, and both leave the palette
 * before they are added under the new category.
 */
#include "objects/crosstab/design/vqxCrossDesign.h"

#include "designer/core/vqxDesignRegistry.h"
#include "objects/crosstab/design/vqxCrossDesigner.h"
#include "objects/crosstab/vqxCross.h"
#include "objects/crosstab/vqxCrossRegistration.h"

namespace vqx {

void vqxRegisterCrossTabDesign() {
  vqxRegisterCrossTabObjects();
  vqxUnregisterPaletteObject(TvqxCrossView::StaticClass());
  vqxUnregisterPaletteObject(TvqxDBCrossView::StaticClass());
  vqxRegisterPaletteCategory("Cross-tab", "crosstab", "Cross-tab");
  vqxRegisterPaletteObject(TvqxCrossView::StaticClass(), "crosstab", "Cross-tab", "Cross-tab");
  vqxRegisterPaletteObject(TvqxDBCrossView::StaticClass(), "crosstab", "DB Cross-tab", "Cross-tab");
  vqxRegisterCrossDesigner();
}

}  // namespace vqx
