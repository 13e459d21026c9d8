#include "tools/fill_mode.h"

#include <QCheckBox>

#include "sheet/main_window.h"

namespace vemora {

void applyFillMode(MainWindow& form) {
    Canvas& sheet = form.sheet()->canvas();
    sheet.setFillStyle(FillStyle::Transparent);
    if (form.check(9)->isChecked()) sheet.setFillStyle(FillStyle::Solid);
}

}  // namespace vemora
