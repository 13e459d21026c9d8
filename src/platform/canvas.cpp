#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/failure.h"
#include "platform/image_buffer.h"
#include "platform/numbers.h"

namespace vemora {

namespace {

// Device positions far outside any image are clipped before they become integers, so that a
// point a million centimetres away still draws the visible part of its line exactly.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& box) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                         box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
    }
    const QPointF start = a;
    a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

// A device position becomes the pixel nearest to it, a half going to the even pixel, as every
// rounding of the program does (the middle 12.5 of a 25-pixel preview is pixel 12).
// Positions beyond any image saturate instead of overflowing an int (a corner a billion
// centimetres off would otherwise wrap round to the opposite side).
int toPixel(double device) {
    constexpr double kFar = double(1 << 30);
    return int(std::nearbyint(std::clamp(device, -kFar, kFar)));
}

QPoint toPixelPoint(const QPointF& device) {
    return QPoint(toPixel(device.x()), toPixel(device.y()));
}

// The rectangle whose corner pixels are a and b, in whichever order they come. (QRect's own
// normalized() drops both corner pixels of a reversed rectangle.)
QRect cornerRect(const QPoint& a, const QPoint& b) {
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

bool finite(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

QPen makePen(QColor color, int width) {
    QPen pen(color);
    if (width <= 1) {
        pen.setWidth(0);  // cosmetic: exactly one pixel
    } else {
        pen.setWidth(width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

// A box corner far outside is pulled in to just beyond the image: the visible part of the box,
// its outline of the pen width included, stays the same.
QPoint boxCorner(const QPointF& device, const QSize& image, int penWidth) {
    const double limit = double(std::max(image.width(), image.height())) + penWidth + 4.0;
    auto clampPixel = [limit](double v) { return toPixel(std::clamp(v, -limit, 2 * limit)); };
    return QPoint(clampPixel(device.x()), clampPixel(device.y()));
}

}  // namespace

QFont defaultCanvasFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8.0);
    return font;
}

Canvas::Canvas(int width, int height, QColor backColor)
    : image_(allocateFilledImage(width, height, backColor)),
      blank_(true),
      backColor_(backColor),
      font_(defaultCanvasFont()) {}

QImage& Canvas::writable() {
    if (!image_.isDetached()) image_ = copyImage(image_);
    blank_ = false;
    return image_;
}

QImage& Canvas::pixels() {
    // Whoever writes here may change any pixel.
    notify(image_.rect());
    return writable();
}

void Canvas::notify(const QRect& rect) {
    const QRect visible = rect.intersected(image_.rect());
    if (visible.isEmpty()) return;
    damage_ |= visible;
    if (changed_) changed_(visible);
}

void Canvas::markEqualTo(const QImage& reference) {
    referenceKey_ = reference.cacheKey();
    damage_ = QRect();
}

bool Canvas::differsOnlyWithin(const QImage& reference, QRect* damage) const {
    if (referenceKey_ == 0 || reference.cacheKey() != referenceKey_ ||
        reference.size() != image_.size() || reference.format() != image_.format())
        return false;
    if (damage) *damage = damage_;
    return true;
}

void Canvas::restoreDamage(const QImage& reference) {
    const QRect area = damage_.intersected(image_.rect());
    if (!area.isEmpty()) {
        QImage& target = writable();
        const std::size_t rowBytes = std::size_t(area.width()) * 4;
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memcpy(target.scanLine(y) + std::size_t(area.left()) * 4,
                        reference.constScanLine(y) + std::size_t(area.left()) * 4, rowBytes);
        if (changed_) changed_(area);
    }
    picture_ = reference;
    blank_ = false;
    damage_ = QRect();
}

QImage Canvas::compose(const QImage& picture, int width, int height) const {
    if (!picture.isNull() && picture.width() == width && picture.height() == height &&
        picture.format() == kCanvasFormat) {
        return picture;  // shared, not copied: snapshot and undo cost nothing
    }
    QImage composed = allocateFilledImage(width, height, backColor_);
    if (!picture.isNull()) {
        QPainter painter(&composed);
        painter.drawImage(0, 0, picture);
    }
    return composed;
}

void Canvas::resize(int width, int height) {
    if (width == image_.width() && height == image_.height()) return;
    if (blank_) {
        image_ = allocateFilledImage(width, height, backColor_);
        notify(image_.rect());
        return;
    }
    QImage resized = allocateFilledImage(width, height, backColor_);
    const int rows = std::min(height, image_.height());
    const std::size_t rowBytes = std::size_t(std::min(width, image_.width())) * 4;
    for (int y = 0; y < rows; ++y)
        std::memcpy(resized.scanLine(y), image_.constScanLine(y), rowBytes);
    image_ = resized;
    notify(image_.rect());
}

void Canvas::setBackColor(QColor color) {
    backColor_ = color;
    blank_ = false;  // the old fill is the wrong colour now
    clear();
}

void Canvas::setPicture(const QImage& picture, bool autoSize) {
    picture_ = picture;
    int width = image_.width(), height = image_.height();
    if (autoSize && !picture.isNull()) {
        width = picture.width();
        height = picture.height();
    }
    image_ = compose(picture_, width, height);
    blank_ = picture_.isNull();
    notify(image_.rect());
}

void Canvas::clear() {
    if (picture_.isNull()) {
        if (blank_) return;
        if (image_.isDetached()) {
            image_.fill(backColor_.rgb());  // in place: no new memory for a large sheet
        } else {
            image_ = allocateFilledImage(image_.width(), image_.height(), backColor_);
        }
        blank_ = true;
    } else {
        image_ = compose(picture_, image_.width(), image_.height());
    }
    notify(image_.rect());
}

void Canvas::setDrawing(const QImage& image) {
    if (image.size() != image_.size() || image.format() != kCanvasFormat)
        throw Failure(QStringLiteral("a drawing of another size or format"));
    image_ = image;
    blank_ = false;
    notify(image_.rect());
}

void Canvas::setDrawingResized(const QImage& image) {
    if (image.isNull() || image.format() != kCanvasFormat)
        throw Failure(QStringLiteral("a drawing of another format"));
    image_ = image;
    blank_ = false;
    notify(image_.rect());
}

void Canvas::setScale(double left, double top, double right, double bottom) {
    scaleLeft_ = left;
    scaleTop_ = top;
    scaleWidth_ = right - left;
    scaleHeight_ = bottom - top;
    pixelScale_ = false;
}

void Canvas::setPixelScale() {
    scaleLeft_ = scaleTop_ = 0;
    pixelScale_ = true;
}

QPointF Canvas::toDevice(double x, double y) const {
    if (pixelScale_) return QPointF(x, y);
    return QPointF((x - scaleLeft_) * image_.width() / scaleWidth_,
                   (y - scaleTop_) * image_.height() / scaleHeight_);
}

QPointF Canvas::fromDevice(double px, double py) const {
    if (pixelScale_) return QPointF(px, py);
    return QPointF(scaleLeft_ + px * scaleWidth_ / image_.width(),
                   scaleTop_ + py * scaleHeight_ / image_.height());
}

double Canvas::xLengthToPixels(double length) const {
    if (pixelScale_) return std::abs(length);
    return std::abs(length * image_.width() / scaleWidth_);
}

void Canvas::setFont(const QFont& font) {
    font_ = font;
}

QRect Canvas::penBounds(const QPointF& a, const QPointF& b) const {
    const int margin = penWidth_ / 2 + 2;
    const QPoint pa = toPixelPoint(a), pb = toPixelPoint(b);
    return cornerRect(pa, pb).adjusted(-margin, -margin, margin, margin);
}

void Canvas::line(double x1, double y1, double x2, double y2, std::optional<QColor> color) {
    QPointF a = toDevice(x1, y1), b = toDevice(x2, y2);
    if (!finite(a) || !finite(b)) return;
    const double margin = penWidth_ + 2.0;
    if (!clipSegment(
            a, b,
            QRectF(-margin, -margin, image_.width() + 2 * margin, image_.height() + 2 * margin)))
        return;
    QPainter painter(&writable());
    painter.setPen(makePen(color.value_or(penColor_), penWidth_));
    painter.drawLine(toPixelPoint(a), toPixelPoint(b));
    painter.end();
    notify(penBounds(a, b));
}

void Canvas::outlinedBox(double x, double y, double width, double height) {
    const QPointF a = toDevice(x, y), b = toDevice(x + width, y + height);
    if (!finite(a) || !finite(b)) return;
    const QRect bounds = penBounds(a, b);
    if (!bounds.intersects(image_.rect())) return;
    const QRect box =
        cornerRect(boxCorner(a, image_.size(), penWidth_), boxCorner(b, image_.size(), penWidth_));
    QPainter painter(&writable());
    if (fillStyle_ == FillStyle::Solid) painter.fillRect(box, fillColor_);
    painter.setPen(makePen(penColor_, penWidth_));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(box.topLeft(), QSize(box.width() - 1, box.height() - 1)));
    painter.end();
    notify(bounds);
}

void Canvas::filledBox(double x1, double y1, double x2, double y2, std::optional<QColor> color) {
    const QPointF a = toDevice(x1, y1), b = toDevice(x2, y2);
    if (!finite(a) || !finite(b)) return;
    QRect box =
        cornerRect(boxCorner(a, image_.size(), penWidth_), boxCorner(b, image_.size(), penWidth_));
    // The outline of the pen width grows the box around its corner points.
    const int before = (penWidth_ - 1) / 2, after = penWidth_ / 2;
    box.adjust(-before, -before, after, after);
    box = box.intersected(image_.rect());
    if (box.isEmpty()) return;
    QPainter painter(&writable());
    painter.fillRect(box, color.value_or(penColor_));
    painter.end();
    notify(box);
}

void Canvas::circle(double x, double y, double radius, std::optional<QColor> color) {
    const QPointF centre = toDevice(x, y);
    const double r = xLengthToPixels(radius);
    if (!finite(centre) || !std::isfinite(r) || std::abs(centre.x()) > 1e15 ||
        std::abs(centre.y()) > 1e15)
        return;
    // Scan-converted here rather than by the painter: the ring is symmetric about its centre
    // pixel, and a radius far larger than the picture costs one pass over the rows it covers.
    // A pixel belongs to the ring when its distance from the centre lies within half the pen
    // width of the radius, and to the inside when it lies nearer.
    const double cx = std::nearbyint(centre.x()), cy = std::nearbyint(centre.y());
    const double outer = r + penWidth_ / 2.0, inner = r - penWidth_ / 2.0;
    const double top = std::max(0.0, cy - std::floor(outer));
    const double bottom = std::min(double(image_.height() - 1), cy + std::floor(outer));
    if (top > bottom || cx + outer < 0 || cx - outer > image_.width() - 1) return;
    const QRgb ring = color.value_or(penColor_).rgb();
    const QRgb inside = fillColor_.rgb();
    const bool solid = fillStyle_ == FillStyle::Solid;
    QImage& target = writable();
    const int width = target.width();
    auto span = [&](QRgb* line, double from, double to, QRgb value) {
        const double left = std::max(0.0, cx + from), right = std::min(double(width - 1), cx + to);
        for (int px = int(left); px <= int(right) && left <= right; ++px) line[px] = value;
    };
    for (int py = int(top); py <= int(bottom); ++py) {
        const double dy = py - cy;
        const double outerSq = outer * outer - dy * dy;
        if (outerSq <= 0) continue;
        const double reach = std::ceil(std::sqrt(outerSq)) - 1;  // |dx| < sqrt(outerSq)
        if (reach < 0) continue;
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(py));
        const double innerSq = inner > 0 ? inner * inner - dy * dy : 0;
        if (innerSq <= 0) {
            span(line, -reach, reach, ring);
            continue;
        }
        const double hollow = std::ceil(std::sqrt(innerSq));  // ring from |dx| >= sqrt(innerSq)
        span(line, -reach, -hollow, ring);
        span(line, hollow, reach, ring);
        if (solid && hollow >= 1) span(line, -(hollow - 1), hollow - 1, inside);
    }
    notify(QRect(0, int(top), width, int(bottom - top) + 1));
}

void Canvas::point(double x, double y, std::optional<QColor> color) {
    const QPointF device = toDevice(x, y);
    if (!finite(device)) return;
    const QPoint p = toPixelPoint(device);
    const QColor ink = color.value_or(penColor_);
    if (penWidth_ <= 1) {
        if (!image_.rect().contains(p)) return;
        writable().setPixel(p, ink.rgb());
        notify(QRect(p, QSize(1, 1)));
        return;
    }
    const QRect bounds = penBounds(device, device);
    if (!bounds.intersects(image_.rect())) return;
    QPainter painter(&writable());
    painter.setPen(makePen(ink, penWidth_));
    painter.drawPoint(p);
    painter.end();
    notify(bounds);
}

void Canvas::print(const QString& text) {
    const QPointF device = toDevice(currentX_, currentY_);
    if (!finite(device)) return;
    QFont font = font_;
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    const QPoint topLeft = toPixelPoint(device);
    const QRect bounds(topLeft, QSize(metrics.horizontalAdvance(text) + 2, metrics.height()));
    if (bounds.intersects(image_.rect().adjusted(-2, -2, 2, 2))) {
        QPainter painter(&writable());
        painter.setFont(font);
        painter.setPen(penColor_);
        painter.drawText(QPoint(topLeft.x(), topLeft.y() + metrics.ascent()), text);
        painter.end();
        notify(bounds.adjusted(-2, -2, 2, 2));
    }
    // The next print goes on the following line.
    currentY_ = fromDevice(device.x(), device.y() + metrics.height()).y();
}

void Canvas::printNumber(double value) {
    const QString text = formatDouble(value);
    print(value >= 0 ? QLatin1Char(' ') + text : text);
}

void Canvas::paintRegion(const QImage& srcImage, const QRect& dstRect, const QRect& srcRect) {
    if (srcImage.isNull() || dstRect.isEmpty() || srcRect.isEmpty()) return;
    // A second reference, so that a copy from this very image onto itself reads the pixels as
    // they were: the painter would otherwise read rows it has already overwritten.
    const QImage src = srcImage;
    QPainter painter(&writable());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (dstRect.size() == srcRect.size()) {
        // Pixel for pixel; parts outside either picture are left out.
        QRect from = srcRect.intersected(src.rect());
        const QPoint shift = from.topLeft() - srcRect.topLeft();
        painter.drawImage(dstRect.topLeft() + shift, src, from);
    } else {
        painter.drawImage(QRectF(dstRect), src, QRectF(srcRect));
    }
    painter.end();
    notify(dstRect);
}

}  // namespace vemora
