#pragma once

#include <QImage>

namespace vemora {

class Form1;

// Shows the fragment window, keeps it above the other windows and remembers it as the
// fragment window of the shared record.
void showFragmentWindowOnTop(Form1& form);

// Gives the fragment window's picture the clipboard's picture (the window's picture box takes
// its size) and returns it. A clipboard without a picture fails, before anything changes.
QImage takeClipboardIntoFragment(Form1& form);

}  // namespace vemora
