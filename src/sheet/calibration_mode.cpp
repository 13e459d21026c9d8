#include "sheet/calibration_mode.h"

#include <QLineEdit>
#include <QLocale>
#include <array>
#include <limits>
#include <optional>

#include "platform/numbers.h"
#include "sheet/calibration.h"
#include "sheet/conversions.h"
#include "sheet/main_window.h"
#include "sheet/sheet_params.h"

namespace vemora {

namespace {

const QString kEnterDataCorrectly = QStringLiteral("Введите правильно данные");

// Screen pixels around a clicked tick that the value question leaves in view: the tick's label
// and the next ones.
constexpr int kLabelRoom = 80;

// The four clicks in their order, with the box whose value each proposes.
struct ClickStep {
    const char* status;
    const char* prompt;
    int proposedBox;
};
const std::array<ClickStep, 4> kSteps{{
    {"Калибровка: щёлкните на оси X первую точку с известным значением X (точка 1 из 4). "
     "Esc — отмена.",
     "Значение X в точке 1 на оси X:", 1},
    {"Калибровка: щёлкните на оси X вторую точку, подальше от первой (точка 2 из 4). "
     "Esc — отмена.",
     "Значение X в точке 2 на оси X:", 2},
    {"Калибровка: щёлкните на оси Y первую точку с известным значением Y (точка 3 из 4). "
     "Esc — отмена.",
     "Значение Y в точке 3 на оси Y:", 14},
    {"Калибровка: щёлкните на оси Y вторую точку, подальше от первой (точка 4 из 4). "
     "Esc — отмена.",
     "Значение Y в точке 4 на оси Y:", 15},
}};

QString problemText(CalibrationProblem problem) {
    switch (problem) {
        case CalibrationProblem::SameColumn:
            return QStringLiteral(
                "Обе точки оси X лежат в одном столбце пикселей: по ним нельзя найти масштаб. "
                "Щёлкните вторую точку оси X подальше от первой.");
        case CalibrationProblem::SameRow:
            return QStringLiteral(
                "Обе точки оси Y лежат в одной строке пикселей: по ним нельзя найти масштаб. "
                "Щёлкните вторую точку оси Y подальше от первой.");
        case CalibrationProblem::EqualXValues:
            return QStringLiteral("Значения X обеих точек равны: введите разные значения.");
        case CalibrationProblem::EqualYValues:
            return QStringLiteral("Значения Y обеих точек равны: введите разные значения.");
    }
    return QString();
}

class CalibrationMode : public SheetMode {
public:
    explicit CalibrationMode(MainWindow& form) : form_(form) {}

    void started() override { form_.setStatusMessage(QString::fromUtf8(kSteps[0].status)); }

    void leftPressed(float x, float y) override {
        const bool xAxis = step_ < 2;
        const QPoint pixel = pixelUnder(form_.sheet()->canvas(), x, y);
        AxisClick click;
        click.sheet = xAxis ? x : y;
        click.pixel = xAxis ? pixel.x() : pixel.y();
        click.value = std::numeric_limits<double>::quiet_NaN();  // asked below
        if (const auto problem = pairProblem(click)) {
            message(problemText(*problem));
            return;
        }
        const std::optional<double> value = askValue(click, pixel);
        if (!value) {
            finish();
            return;
        }
        click.value = *value;
        clicks_[std::size_t(step_)] = click;
        if (++step_ < int(kSteps.size())) {
            form_.setStatusMessage(QString::fromUtf8(kSteps[std::size_t(step_)].status));
            return;
        }
        applied_ = apply();
        finish();
    }

    bool wantsKey(int key) const override { return key == Qt::Key_Escape; }
    void keyPressed(int) override { finish(); }

    void ended() override {
        if (!applied_)
            showPassingMessage(form_,
                               QStringLiteral("Калибровка отменена: параметры не изменены."));
    }

private:
    // What is wrong with this click as the second of its axis (nothing for a first click).
    std::optional<CalibrationProblem> pairProblem(const AxisClick& click) const {
        if (step_ % 2 == 0) return std::nullopt;
        const AxisClick& first = clicks_[std::size_t(step_ - 1)];
        return step_ < 2 ? xAxisProblem(first, click) : yAxisProblem(first, click);
    }

    // The value of the click, asked until it is a number that suits the click; nothing when the
    // user cancels. The question leaves the clicked place and the labels around it in view.
    std::optional<double> askValue(AxisClick click, QPoint pixel) {
        const ClickStep& step = kSteps[std::size_t(step_)];
        QString text = form_.text(step.proposedBox)->text();
        const PictureBox& sheet = *form_.sheet();
        const QPoint clicked = sheet.mapToGlobal(sheet.imageToWidget(pixel).center());
        const QRect labels(clicked - QPoint(kLabelRoom, kLabelRoom),
                           QSize(2 * kLabelRoom + 1, 2 * kLabelRoom + 1));
        while (true) {
            form_.dialogs().keepUncovered(labels);
            const std::optional<QString> answer =
                form_.dialogs().askText(QString::fromUtf8(step.prompt), text);
            if (!answer) return std::nullopt;
            text = *answer;
            try {
                click.value = parseReal(text);
            } catch (const Failure&) {
                message(QStringLiteral("«%1» — не число. Введите число, например %2.")
                            .arg(text.trimmed(), QLocale().toString(2.5)));
                continue;
            }
            if (const auto problem = pairProblem(click)) {
                message(problemText(*problem));
                continue;
            }
            return click.value;
        }
    }

    // Writes the scales, the margins and, where it changed, the plot range into their boxes,
    // and reads the boxes back into the shared record, so that the next press maps by them.
    bool apply() {
        std::optional<Calibration> result;
        const bool done = trap(
            form_, kEnterDataCorrectly,
            [&] {
                readSheetParams(form_);
                const SheetState& s = form_.state();
                const Canvas& sheet = form_.sheet()->canvas();
                CalibrationInput input;
                input.xAxis = {clicks_[0], clicks_[1]};
                input.yAxis = {clicks_[2], clicks_[3]};
                input.Xmin = s.Xmin;
                input.Xmax = s.Xmax;
                input.Ymin = s.Ymin;
                input.Ymax = s.Ymax;
                // Sheet units start at the sheet's bottom-left corner.
                input.sheetWidthCm = sheet.scaleLeft() + sheet.scaleWidth();
                input.sheetHeightCm = sheet.scaleTop();
                result = solveCalibration(input);
            },
            OnMemoryShortage::SayMemoryShort);
        if (!done) return false;
        writeBoxes(*result);
        trap(
            form_, kEnterDataCorrectly, [&] { readSheetParams(form_); },
            OnMemoryShortage::SayMemoryShort);
        showPassingMessage(form_, QStringLiteral("Калибровка выполнена: MX = %1, MY = %2. "
                                                 "«Проверить отступы» покажет рамку графика.")
                                      .arg(formatSingle(result->MX), formatSingle(result->MY)));
        return true;
    }

    void writeBoxes(const Calibration& c) {
        const SheetState& s = form_.state();
        auto write = [&](int box, float value) { form_.text(box)->setText(formatSingle(value)); };
        // The range boxes keep the user's own text unless the range had to change.
        if (c.Xmin != s.Xmin || c.Xmax != s.Xmax) {
            write(1, c.Xmin);
            write(2, c.Xmax);
        }
        if (c.Ymin != s.Ymin || c.Ymax != s.Ymax) {
            write(14, c.Ymin);
            write(15, c.Ymax);
        }
        write(16, c.MX);
        write(3, c.MY);
        write(9, c.marginLeft);
        write(10, c.marginTop);
        write(11, c.marginRight);
        write(13, c.marginBottom);
    }

    void message(const QString& text) {
        form_.dialogs().messageBox(text, kButtonsOk, kMessageTitle);
    }

    MainWindow& form_;
    int step_ = 0;
    std::array<AxisClick, 4> clicks_{};
    bool applied_ = false;
};

}  // namespace

void startCalibration(MainWindow& form) {
    form.sheetModes().start(std::make_unique<CalibrationMode>(form));
}

}  // namespace vemora
