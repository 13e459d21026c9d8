#pragma once

// The X server as a user sees it, for the benchmark of the real window: the pointer and its
// left button moved through the XTEST extension, and pixels of the screen read back. Kept apart
// from Qt's headers, which Xlib's macros would break.

#include <memory>

namespace vemora::bench {

class XScreen {
public:
    XScreen();  // the display of DISPLAY
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool ok() const;
    void moveTo(int x, int y);
    void button(bool down);
    // One notch of the wheel, toward the user (down the page) or away.
    void wheel(bool towardUser);
    // The colour of a screen pixel as 0xRRGGBB.
    unsigned long pixel(int x, int y);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace vemora::bench
