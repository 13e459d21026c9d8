#pragma once

#include <QApplication>

namespace vemora {

// The wait cursor over every window of the program while an action runs (the real dialogs show
// the normal cursor while they ask). An action that ends at once restores the cursor before the
// window system has drawn the change.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace vemora
