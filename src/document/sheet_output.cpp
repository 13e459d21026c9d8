#include "document/sheet_output.h"

#include <QPainter>
#include <cmath>

#include "document/painter_surface.h"
#include "document/pdf_surface.h"
#include "document/sheet_record.h"
#include "document/svg_surface.h"
#include "image/image_buffer.h"
#include "image/picture_export.h"
#include "platform/failure.h"
#include "sheet/main_window.h"

namespace vemora {

namespace {

constexpr double kCmPerInch = 2.54;

QRectF wholeOf(const Scene& scene) {
    return QRectF(QPointF(0, 0), QSizeF(scene.size));
}

}  // namespace

QImage renderScene(const Scene& scene, double kX, double kY, double dotsPerInch) {
    const double width = std::round(scene.size.width() / kX / kCmPerInch * dotsPerInch);
    const double height = std::round(scene.size.height() / kY / kCmPerInch * dotsPerInch);
    if (!(width >= 1 && height >= 1 && width <= 1e6 && height <= 1e6))
        throw Failure(QStringLiteral("no picture of that size"));
    QImage picture = allocateFilledImage(int(width), int(height), QColor(Qt::white));
    const QSizeF dots(width / scene.size.width(), height / scene.size.height());
    QPainter painter(&picture);
    painter.scale(dots.width(), dots.height());
    PainterSurface surface(painter, true, dots);
    drawScene(scene, surface, wholeOf(scene));
    painter.end();
    return picture;
}

RecordOutput::RecordOutput(const SheetRecord& record, MainWindow& form)
    : record_(record), form_(form) {}

const Scene& RecordOutput::scene() {
    if (scene_) return *scene_;
    const QImage& sheet = form_.sheet()->image();
    scene_ = sheetScene(record_, record_.position());
    // Shapes of another size than the sheet would not be the sheet: its pixels stand in.
    if (!scene_ || scene_->size != sheet.size()) scene_ = pictureScene(sheet);
    return *scene_;
}

QImage RecordOutput::picture(double dotsPerInch) {
    return renderScene(scene(), form_.state().kX, form_.state().kY, dotsPerInch);
}

void RecordOutput::writePdf(const QString& fileName) {
    const Scene& sheet = scene();
    writeScenePdf(sheet, fileName,
                  QSizeF(pixelsToPoints(sheet.size.width(), form_.state().kX),
                         pixelsToPoints(sheet.size.height(), form_.state().kY)));
}

void RecordOutput::writeSvg(const QString& fileName) {
    const Scene& sheet = scene();
    writeSceneSvg(sheet, fileName,
                  QSizeF(sheet.size.width() / double(form_.state().kX) * 10.0,
                         sheet.size.height() / double(form_.state().kY) * 10.0));
}

void RecordOutput::paint(QPainter& painter, const QRect& part) {
    const bool raster = painter.device()->devType() == QInternal::Image;
    const QTransform toDevice = painter.transform();
    PainterSurface surface(painter, raster,
                           QSizeF(std::abs(toDevice.m11()), std::abs(toDevice.m22())));
    drawScene(scene(), surface, QRectF(part));
}

}  // namespace vemora
