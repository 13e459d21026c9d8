#include "tools/fill_mode.h"

#include <QCheckBox>

#include "sheet/form1.h"

namespace vemora {

void applyFillMode(Form1& form) {
    Canvas& sheet = form.sheet()->canvas();
    sheet.setFillStyle(FillStyle::Transparent);
    if (form.check(9)->isChecked()) sheet.setFillStyle(FillStyle::Solid);
}

}  // namespace vemora
