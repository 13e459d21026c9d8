#include "image/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace vemora {

namespace {

int buttonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return kLeftButton;
        case Qt::RightButton:
            return kRightButton;
        case Qt::MiddleButton:
            return kMiddleButton;
        default:
            return 0;
    }
}

int buttonSet(Qt::MouseButtons buttons) {
    int code = 0;
    if (buttons & Qt::LeftButton) code |= kLeftButton;
    if (buttons & Qt::RightButton) code |= kRightButton;
    if (buttons & Qt::MiddleButton) code |= kMiddleButton;
    return code;
}

int shiftCode(Qt::KeyboardModifiers modifiers) {
    int code = 0;
    if (modifiers & Qt::ShiftModifier) code |= 1;
    if (modifiers & Qt::ControlModifier) code |= 2;
    if (modifiers & Qt::AltModifier) code |= 4;
    return code;
}

}  // namespace

PictureBox::PictureBox(QWidget* parent, QColor backColor, QSize size)
    : QWidget(parent),
      canvas_(std::make_unique<Canvas>(std::max(1, size.width()), std::max(1, size.height()),
                                       backColor)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    canvas_->setChangeListener([this](const QRect& rect) { markDirty(rect); });
    syncWidgetSize();
}

PictureBox::~PictureBox() = default;

QImage PictureBox::image() const {
    return canvas_->image();
}

void PictureBox::syncWidgetSize() {
    if (size() != canvas_->size()) QWidget::resize(canvas_->size());
}

void PictureBox::setPicture(const QImage& picture) {
    canvas_->setPicture(picture, autoSize_);
    syncWidgetSize();
}

void PictureBox::setPicture(QImage&& picture) {
    canvas_->setPicture(std::move(picture), autoSize_);
    syncWidgetSize();
}

void PictureBox::assignPicture(Canvas& source, Canvas::CopyTime when) {
    canvas_->assignPicture(source, when);
    syncWidgetSize();
}

void PictureBox::setPictureSize(int width, int height) {
    canvas_->resize(width, height);
    syncWidgetSize();
}

void PictureBox::setDrawingResized(QImage image) {
    canvas_->setDrawingResized(std::move(image));
    syncWidgetSize();
}

void PictureBox::markDirty(const QRect& rect) {
    // Thousands of points drawn in one action make one repaint of their bounding box, not
    // thousands of small ones: the region is collected and handed over once per event loop pass.
    if (!isVisible()) return;
    const bool scheduled = !dirty_.isEmpty();
    dirty_ |= rect;
    if (!scheduled) QMetaObject::invokeMethod(this, &PictureBox::flushDirty, Qt::QueuedConnection);
}

void PictureBox::flushDirty() {
    if (dirty_.isEmpty()) return;
    update(dirty_);
    dirty_ = QRect();
}

void PictureBox::refresh() {
    if (!isVisible()) return;
    dirty_ = QRect();
    repaint();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), canvas_->image(), area);
}

QPointF PictureBox::userPoint(const QPointF& widgetPos) const {
    return canvas_->fromDevice(widgetPos.x(), widgetPos.y());
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const QPointF p = userPoint(event->position());
    emit mousePressed(buttonCode(event->button()), shiftCode(event->modifiers()), float(p.x()),
                      float(p.y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = userPoint(event->position());
    emit mouseMoved(buttonSet(event->buttons()), shiftCode(event->modifiers()), float(p.x()),
                    float(p.y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF p = userPoint(event->position());
    emit mouseReleased(buttonCode(event->button()), shiftCode(event->modifiers()), float(p.x()),
                       float(p.y()));
}

}  // namespace vemora
