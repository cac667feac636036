#include "objects/table/design/vqxTableDesign.h"

#include "designer/core/vqxDesignRegistry.h"
#include "objects/table/vqxTable.h"
#include "objects/table/vqxTableRegistration.h"

namespace vqx {

void vqxRegisterTableDesign() {
  vqxRegisterTableObjects();
  vqxUnregisterPaletteObject(TvqxTableObject::StaticClass());
  vqxRegisterPaletteObject(TvqxTableObject::StaticClass(), "table", "Table");
}

}  // namespace vqx
