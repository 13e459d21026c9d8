#include "curves/data_points.h"

#include <QCheckBox>
#include <QLineEdit>

#include "curves/data_file_reader.h"
#include "curves/point_marker.h"
#include "platform/failure.h"
#include "platform/numbers.h"
#include "sheet/file_dialog.h"
#include "sheet/main_window.h"
#include "sheet/sheet_params.h"

namespace vemora {

namespace {

const QString kCheckReadingParameters = QStringLiteral("Проверьте параметры чтения");
const QString kFileReadError = QStringLiteral("Ошибка чтения данных из файла");

void readReadingParameters(MainWindow& form) {
    SheetState& s = form.state();
    s.itemCount = parseInt16(form.text(30)->text());
    form.module().loopJ = parseInt32(form.text(39)->text());  // the position of X
    s.columnY = parseInt16(form.text(17)->text());
    s.arrX.resize(0, s.itemCount);
    s.arrY.resize(0, s.itemCount);
    readSheetParams(form);
}

// The position of a value in a record, checked against the record's size. Position 0 is never
// filled by the reading: it would plot every record at 0, so it is refused like a position past
// the record's end.
int checkedPosition(std::int32_t position, std::int16_t itemCount) {
    if (position < 1 || position > itemCount)
        throw Failure(QStringLiteral("value position outside the record"));
    return position;
}

void plotFile(MainWindow& form, ShownPoint& shown) {
    ModuleValues& m = form.module();
    m.msgText = QString::fromLatin1(kDataFileFilter);
    prepareFileDialog(form);
    form.cd1().showOpen();
    SheetState& s = form.state();
    s.fileName = form.cd1().fileName;
    s.fileNo = 1;
    DataFileReader reader(s.fileName);
    form.measuredPoints().beginDataFile(s.fileName, s.itemCount, m.loopJ, s.columnY);
    m.msgText = QString::fromStdString(reader.skipLines(kDataFileHeaderLines));
    const bool stepByStep = form.check(2)->isChecked();
    const std::int16_t itemCount = s.itemCount;
    while (!reader.atEnd()) {
        if (itemCount <= 0) throw Failure(QStringLiteral("a record of no values"));
        for (int n = 1; n <= itemCount; ++n) s.arrY.at(n) = reader.readValue();
        const double X = s.arrY.at(checkedPosition(m.loopJ, itemCount)) / 1000;
        s.arrX.at(1) = X;
        const double Y = s.arrY.at(checkedPosition(s.columnY, itemCount)) / 1000;
        s.arrY.at(1) = Y;
        shown.set(X, Y);
        plotPoint(form, X, Y);
        form.measuredPoints().countDataFileRecord();
        if (stepByStep) {
            shown.show();
            if (!askToContinue(form)) break;
        }
    }
}

}  // namespace

void loadDataPoints(MainWindow& form) {
    if (!trap(form, kCheckReadingParameters, [&] { readReadingParameters(form); })) return;
    ShownPoint shown{form};
    // The reader is closed inside the trap, on every way out.
    const bool finished = trap(form, QString(), [&] { plotFile(form, shown); });
    shown.show();
    form.sheet()->refresh();
    if (!finished) form.dialogs().messageBox(kFileReadError, kButtonsOk, kMessageTitle);
}

}  // namespace vemora
