#include "sheet/snapshot.h"

#include "platform/picture_window.h"
#include "sheet/main_window.h"

namespace vemora {

// The snapshot and the sheet share one image until either is drawn on, so taking a snapshot
// costs nothing however large the sheet. Neither clears its target first: the assigned picture
// covers the whole target, which takes its size, so a clear would not be seen.
//
// The sheet remembers what it drew since it last equalled the snapshot. Undo then copies back
// only that region: a rubber band that undoes on every mouse move costs what the band covers,
// not what the sheet covers, and the sheet ends exactly as a full restore would leave it.

void takeSnapshot(MainWindow& form) {
    PictureBox& snapshot = *form.frmCopy().picMain();
    snapshot.setPicture(form.sheet()->image());
    form.sheet()->canvas().markEqualTo(snapshot.image());
}

void undo(MainWindow& form) {
    PictureBox& sheet = *form.sheet();
    const QImage snapshot = form.frmCopy().picMain()->image();
    QRect damage;
    const qint64 area = qint64(snapshot.width()) * snapshot.height();
    if (sheet.canvas().differsOnlyWithin(snapshot, &damage) &&
        qint64(damage.width()) * damage.height() * 2 < area) {
        sheet.canvas().restoreDamage(snapshot);
    } else {
        sheet.setPicture(snapshot);
        sheet.canvas().markEqualTo(snapshot);
    }
}

void undoAction(MainWindow& form) {
    // Undo has no message of its own; a failure (memory) leaves the sheet as it is.
    trap(form, QString(), [&] { undo(form); });
}

}  // namespace vemora
