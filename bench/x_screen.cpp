/*
 * Plays the user's hand and eye over one X connection: input calls send XTEST events and flush
 * them at once, and pixel reads the root window back. ok() must hold before any of these calls.
 */
#include "x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace vemora::bench {

struct XScreen::Connection {
    Display* display = nullptr;
};

XScreen::XScreen() : connection_(std::make_unique<Connection>()) {
    connection_->display = XOpenDisplay(nullptr);
}

XScreen::~XScreen() {
    if (connection_->display != nullptr) XCloseDisplay(connection_->display);
}

bool XScreen::ok() const {
    return connection_->display != nullptr;
}

void XScreen::moveTo(int x, int y) {
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(connection_->display, -1, x, y, CurrentTime);
    XFlush(connection_->display);
}

void XScreen::button(bool down) {
    XTestFakeButtonEvent(connection_->display, 1, down ? True : False, CurrentTime);
    XFlush(connection_->display);
}

void XScreen::wheel(bool towardUser) {
    // X reports the wheel as buttons 4 (away) and 5 (toward the user).
    const unsigned int button = towardUser ? 5 : 4;
    // One notch is a press with its release.
    XTestFakeButtonEvent(connection_->display, button, True, CurrentTime);
    XTestFakeButtonEvent(connection_->display, button, False, CurrentTime);
    XFlush(connection_->display);
}

unsigned long XScreen::pixel(int x, int y) {
    Display* display = connection_->display;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    // All ones exceeds 0xffffff, so a failed read equals no colour.
    if (image == nullptr) return ~0ul;
    // Drops bits above the 24 of colour: 0xff0000c8 gives 0x0000c8.
    const unsigned long value = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return value;
}

}  // namespace vemora::bench
