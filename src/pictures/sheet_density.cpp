#include "pictures/sheet_density.h"

#include "platform/numbers.h"
#include "sheet/sheet_state.h"

namespace vemora {

PixelDensity sheetDensity(const SheetState& state) {
    return {toInt32(100.0 * double(state.kX)), toInt32(100.0 * double(state.kY))};
}

}  // namespace vemora
