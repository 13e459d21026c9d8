#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

namespace vemora {

enum class FillStyle { Transparent, Solid };

// The persistent image of a picture control: a background colour, an optional background
// picture, and the drawings over them. Drawing takes user units (the user scale maps them
// linearly onto the image's pixels); nothing is antialiased, the program draws pixels.
class Canvas {
public:
    Canvas(int width, int height, QColor backColor);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QSize size() const { return image_.size(); }

    // The image as shown: background colour + background picture + drawings. Shares its data.
    const QImage& image() const { return image_; }

    // Direct access to the pixels; the image is made private first and counts as changed
    // everywhere (the view repaints it, change tracking treats it as all damaged).
    QImage& pixels();

    // Keeps the top-left content; new area takes the background colour.
    void resize(int width, int height);

    QColor backColor() const { return backColor_; }
    void setBackColor(QColor color);  // like clear(): the drawings are gone

    // The background picture (a null image: none). With autoSize the canvas takes the picture's
    // size; either way the drawings are gone and the image is recomposed.
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture, bool autoSize);

    // Erases the drawings; the background picture stays.
    void clear();

    // Replaces the whole image by a finished picture of the same size, which lies over the
    // background picture as a drawing would (shared, not copied). Fails for another size.
    void setDrawing(const QImage& image);
    // The same for a finished picture of any size, which the canvas takes: what resize() and
    // then setDrawing() leave, without filling the new size first.
    void setDrawingResized(const QImage& image);

    // User scale: (left, top) is the top-left corner, (right, bottom) the bottom-right corner of
    // the image. top > bottom makes y grow upward.
    void setScale(double left, double top, double right, double bottom);
    void setPixelScale();  // one unit a pixel, origin at the top-left pixel
    double scaleLeft() const { return scaleLeft_; }
    double scaleTop() const { return scaleTop_; }
    double scaleWidth() const { return scaleWidth_; }
    double scaleHeight() const { return scaleHeight_; }

    // User units <-> pixel positions (fractional; pixel (c, r) covers [c, c+1) x [r, r+1)).
    QPointF toDevice(double x, double y) const;
    QPointF fromDevice(double px, double py) const;
    double xLengthToPixels(double length) const;

    // Drawing state.
    QColor penColor() const { return penColor_; }
    void setPenColor(QColor color) { penColor_ = color; }
    int penWidth() const { return penWidth_; }
    void setPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
    FillStyle fillStyle() const { return fillStyle_; }
    void setFillStyle(FillStyle style) { fillStyle_ = style; }
    QColor fillColor() const { return fillColor_; }
    void setFillColor(QColor color) { fillColor_ = color; }
    const QFont& font() const { return font_; }
    void setFont(const QFont& font);
    double currentX() const { return currentX_; }
    double currentY() const { return currentY_; }
    void setCurrent(double x, double y) {
        currentX_ = x;
        currentY_ = y;
    }

    // A line in the pen colour, or in the given colour.
    void line(double x1, double y1, double x2, double y2, std::optional<QColor> color = {});
    // An outlined box from (x, y) with the given width and height (user units); its inside is
    // painted in the fill colour when the fill style is solid.
    void outlinedBox(double x, double y, double width, double height);
    // A box from corner to corner painted wholly in the pen colour or the given colour,
    // outline of the pen width included.
    void filledBox(double x1, double y1, double x2, double y2, std::optional<QColor> color = {});
    // A circle; the radius is in x units. Inside by the fill style.
    void circle(double x, double y, double radius, std::optional<QColor> color = {});
    // A dot of the pen width.
    void point(double x, double y, std::optional<QColor> color = {});
    // Text with its top-left corner at the current position, in the font and pen colour, with
    // no background; the current position moves one line down.
    void print(const QString& text);
    // A number in the general form, with a blank before a non-negative value.
    void printNumber(double value);
    // A plain pixel copy (or stretch, when the sizes differ) of src's srcRect into dstRect.
    void paintRegion(const QImage& src, const QRect& dstRect, const QRect& srcRect);

    // Called with the image region that changed, so that a view can repaint it.
    void setChangeListener(std::function<void(const QRect&)> listener) {
        changed_ = std::move(listener);
    }

    // Change tracking against a reference image (the undo snapshot): after markEqualTo(ref)
    // the image equals ref, and from then on every change grows the damaged region. While
    // differsOnlyWithin() is true, copying the damaged region from ref gives exactly ref.
    void markEqualTo(const QImage& reference);
    bool differsOnlyWithin(const QImage& reference, QRect* damage) const;
    // Puts the reference's pixels back over the damaged region and takes the reference as the
    // background picture, as assigning it would, without touching the rest of the image.
    void restoreDamage(const QImage& reference);

private:
    QImage compose(const QImage& picture, int width, int height) const;
    QImage& writable();  // private pixels, no notification: the caller notifies what it drew
    QRect penBounds(const QPointF& a, const QPointF& b) const;
    void notify(const QRect& rect);

    QImage image_;
    // The image is exactly the background colour (no picture, no drawing since the last clear):
    // clearing or resizing it then needs no copy.
    bool blank_ = true;
    QColor backColor_;
    QImage picture_;
    double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 1, scaleHeight_ = 1;
    bool pixelScale_ = true;
    QColor penColor_{Qt::black};
    int penWidth_ = 1;
    FillStyle fillStyle_ = FillStyle::Transparent;
    QColor fillColor_{Qt::black};
    QFont font_;
    double currentX_ = 0, currentY_ = 0;
    std::function<void(const QRect&)> changed_;
    qint64 referenceKey_ = 0;  // cacheKey of the reference image; 0: none
    QRect damage_;
};

// The default font of picture controls and of the sheet.
QFont defaultCanvasFont();

}  // namespace vemora
