#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <initializer_list>

namespace vemora::test {

// Real mouse events delivered to a widget at a widget pixel, as the window system would send
// them: at a press or release the button concerned, and in every event the buttons held after it.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons,
                      modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void mousePress(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    sendMouse(widget, QEvent::MouseButtonPress, pos, button, button, modifiers);
}

inline void mouseMove(QWidget* widget, QPoint pos, Qt::MouseButtons held = Qt::LeftButton) {
    sendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, held);
}

inline void mouseRelease(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    sendMouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

// A left-button gesture: press at the first point, a move to every later point, release at the
// last.
inline void leftDrag(QWidget* widget, std::initializer_list<QPoint> path) {
    const QPoint* point = path.begin();
    mousePress(widget, *point);
    for (++point; point != path.end(); ++point) mouseMove(widget, *point);
    mouseRelease(widget, *(path.end() - 1));
}

}  // namespace vemora::test
