#include "sheet/sheet_maker.h"

#include <QLineEdit>
#include <QScrollBar>

#include "image/picture_window.h"
#include "platform/failure.h"
#include "platform/numbers.h"
#include "sheet/calibration_parameters.h"
#include "sheet/conversions.h"
#include "sheet/grid.h"
#include "sheet/main_window.h"
#include "sheet/sheet_params.h"
#include "sheet/snapshot.h"

namespace vemora {

namespace {

const QString kCreateFailed = QStringLiteral("Ошибка при создании картинки");

void checkSheetSize(int width, int height) {
    // Checked before the sheet is resized: a size the scroll bars cannot take would otherwise
    // first claim gigabytes for a sheet that is then refused.
    if (width <= 0 || height <= 0) throw Failure(QStringLiteral("sheet size must be positive"));
    if (width > kMaxSheetSide || height > kMaxSheetSide)
        throw Failure(QStringLiteral("sheet larger than %1 pixels").arg(kMaxSheetSide));
}

// A snapshot of a new size needs a new buffer: it is faulted in on a worker thread while this
// thread fills the sheet's own, so that taking the snapshot at the end only copies.
void prepareSnapshotBuffer(MainWindow& form, QSize size) {
    if (!form.frmCopyLoaded()) return;
    Canvas& snapshot = form.frmCopy().picMain()->canvas();
    if (snapshot.size() != size) snapshot.prepareImage(size);
}

}  // namespace

void createSheet(MainWindow& form) {
    trap(form, kCreateFailed, [&] {
        PictureBox& sheet = *form.sheet();
        sheet.setPicture(QImage());
        sheet.clear();
        forgetCalibrationClicks(form);
        readSheetParams(form);
        SheetState& s = form.state();
        ModuleValues& m = form.module();
        const double widthCm = sheetWidthCm(s), heightCm = sheetHeightCm(s);
        m.picH = toInt32(heightCm * double(s.kY));
        m.picW = toInt32(widthCm * double(s.kX));
        checkSheetSize(m.picW, m.picH);
        prepareSnapshotBuffer(form, QSize(m.picW, m.picH));
        sheet.setPictureSize(m.picW, m.picH);
        form.vsbScroll()->setMaximum(toInt16(m.picH));
        form.hsbScroll()->setMaximum(toInt16(m.picW));
        form.text(7)->setText(formatInt(m.picH));
        form.text(8)->setText(formatInt(m.picW));
        sheet.canvas().setScale(0.0, heightCm, widthCm, 0.0);
        drawGrid(form);
        sheet.refresh();
        // The snapshot picture takes the sheet's size from the snapshot itself, right below:
        // sizing it first would copy the old snapshot into a buffer that is thrown away.
        PictureWindow& copy = form.frmCopy();
        copy.vsbScroll()->setMaximum(toInt16(m.picH));
        copy.hsbScroll()->setMaximum(toInt16(m.picW));
        takeSnapshot(form);
    });
}

}  // namespace vemora
