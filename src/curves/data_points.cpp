#include "curves/data_points.h"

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
constexpr int kHeaderLines = 6;

void readReadingParameters(MainWindow& form) {
    SheetState& s = form.state();
    s.itemCount = parseInt16(form.text(30)->text());
    form.module().loopJ = parseInt32(form.text(39)->text());  // the position of X
    s.columnY = parseInt16(form.text(17)->text());
    s.arrX.resize(0, s.itemCount);
    s.arrY.resize(0, s.itemCount);
    readSheetParams(form);
}

void plotFile(MainWindow& form, PointPlotter& points) {
    ModuleValues& m = form.module();
    m.msgText = QString::fromLatin1(kDataFileFilter);
    prepareFileDialog(form);
    form.cd1().showOpen();
    SheetState& s = form.state();
    s.fileName = form.cd1().fileName;
    s.fileNo = 1;
    DataFileReader reader(s.fileName);
    m.msgText = QString::fromStdString(reader.skipLines(kHeaderLines));
    const std::int16_t itemCount = s.itemCount;
    while (!reader.atEnd()) {
        if (itemCount <= 0) throw Failure(QStringLiteral("a record of no values"));
        for (int n = 1; n <= itemCount; ++n) s.arrY.at(n) = reader.readValue();
        // X is taken before the value at position 1 gives way to Y.
        const double X = s.arrX.at(1) = recordCoordinate(s.arrY, m.loopJ, itemCount);
        const double Y = s.arrY.at(1) = recordCoordinate(s.arrY, s.columnY, itemCount);
        if (!points.plot(X, Y)) break;
    }
}

}  // namespace

double recordCoordinate(const BoundedArray& record, std::int32_t position, std::int16_t itemCount) {
    if (position < 1 || position > itemCount)
        throw Failure(QStringLiteral("value position outside the record"));
    return record.at(position) / 1000;
}

void loadDataPoints(MainWindow& form) {
    if (!trap(form, kCheckReadingParameters, [&] { readReadingParameters(form); })) return;
    PointPlotter points{form};
    // The reader is closed inside the trap, on every way out.
    const bool finished = trap(form, QString(), [&] { plotFile(form, points); });
    points.finish();
    form.sheet()->refresh();
    if (!finished) form.dialogs().messageBox(kFileReadError, kButtonsOk, kMessageTitle);
}

}  // namespace vemora
