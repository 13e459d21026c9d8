#include "tools/fragment_window.h"

#include "pictures/picture_window.h"
#include "platform/clipboard.h"
#include "platform/failure.h"
#include "sheet/form1.h"

namespace vemora {

void showFragmentWindowOnTop(Form1& form) {
    PictureWindow& window = form.frmTemp();
    // Above every window that is not itself on top, without taking the focus from the sheet.
    // (Changing the flags of a shown window hides it, so they are set only once.)
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    if (!(window.windowFlags() & Qt::WindowStaysOnTopHint))
        window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.show();
    form.state().fragmentWindow = &window;
}

QImage takeClipboardIntoFragment(Form1& form) {
    const QImage picture = clipboardPicture();
    if (picture.isNull()) throw Failure(QStringLiteral("the clipboard holds no picture"));
    PictureBox& fragment = *form.frmTemp().picMain();
    fragment.clear();
    fragment.setPicture(picture);
    return fragment.image();
}

}  // namespace vemora
