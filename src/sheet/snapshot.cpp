#include "sheet/snapshot.h"

#include "pictures/picture_window.h"
#include "sheet/form1.h"

namespace vemora {

// The snapshot and the sheet share one image until either is drawn on, so taking a snapshot and
// undoing cost nothing however large the sheet. Neither clears its target first: the assigned
// picture covers the whole target, which takes its size, so a clear would not be seen.

void takeSnapshot(Form1& form) {
    form.frmCopy().picMain()->setPicture(form.sheet()->image());
}

void undo(Form1& form) {
    PictureBox& sheet = *form.sheet();
    sheet.setPicture(form.frmCopy().picMain()->image());
    sheet.refresh();
}

void undoAction(Form1& form) {
    // Undo has no message of its own; a failure (memory) leaves the sheet as it is.
    trap(form, QString(), [&] { undo(form); });
}

}  // namespace vemora
