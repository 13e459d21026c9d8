#include "pictures/resample_picture.h"

#include <QScrollBar>
#include <cmath>

#include "platform/picture_window.h"
#include "pictures/resample_kernel.h"
#include "platform/numbers.h"
#include "platform/random.h"
#include "sheet/main_window.h"

namespace vemora {

QString resampleCaption(std::int32_t picW, std::int32_t picH, std::int32_t I) {
    const double progress = std::trunc(checkedDiv(double(I) * 100.0, double(picH) - 1.0));
    return QStringLiteral("Изменяю размер до  ") + formatInt(picW) + QStringLiteral(" * ") +
           formatInt(picH) + QStringLiteral("  пикселей         выполненоно ") +
           formatInt(static_cast<long long>(progress)) + QStringLiteral(" процентов ");
}

void resamplePicture(MainWindow& form, const QImage& picture) {
    const ModuleValues& m = form.module();
    PictureWindow& work = form.frmTemp();  // the work surface; the window is not shown
    PictureBox& surface = *work.picMain();
    surface.setPicture(picture);
    surface.setPictureSize(m.picW, m.picH);
    const ResampleSettings settings{m.picW,     m.picH,     m.percentR,
                                    m.percentG, m.percentB, m.noisePercent};
    const QImage result = resampleImage(picture, settings, programRandom(), [&](std::int32_t I) {
        form.setWindowTitle(resampleCaption(m.picW, m.picH, I));
    });
    surface.setPicture(QImage());
    surface.canvas().setDrawing(result);
    surface.refresh();
    PictureBox& sheet = *form.sheet();
    sheet.setPictureSize(m.picW, m.picH);
    form.vsbScroll()->setMaximum(toInt16(m.picH));
    form.hsbScroll()->setMaximum(toInt16(m.picW));
    sheet.canvas().setDrawing(result);
}

}  // namespace vemora
