#pragma once

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextStream>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "app/form1.h"
#include "support/fake_dialogs.h"
#include "support/mouse.h"

namespace vemora::test {

// Works the window as a user might, one action of any kind at a time chosen at random: sheets of
// other parameters, the margin check, the undo button, every drawing option in coordinate mode
// and as a mouse gesture, presses under "нет", curves, data files, pictures loaded as they are
// and resampled with noise and colour, fragments in and out, pastes from the clipboard, colours,
// fonts, pen widths, point sizes, fill and grid ticks, digitizing clicks. The same seed gives the
// same actions.
class Workout {
public:
    Workout(Form1& form, FakeDialogs& dialogs, const QString& folder, unsigned seed)
        : form_(form), dialogs_(dialogs), folder_(folder), random_(seed) {
        writeFiles();
    }

    // One action; returns its name.
    QString step() {
        const auto all = actions();
        const auto& action = all[std::size_t(pick(0, int(all.size()) - 1))];
        perform(action);
        return QString::fromLatin1(action.first);
    }

    // The action of that name.
    void perform(const char* name) {
        for (const auto& action : actions())
            if (std::strcmp(action.first, name) == 0) return perform(action);
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double real(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }

private:
    using Action = std::pair<const char*, std::function<void()>>;

    void perform(const Action& action) {
        action.second();
        dialogs_.messages.clear();
        // What a dialog left unanswered must not answer a later action.
        dialogs_.files.clear();
        dialogs_.colors.clear();
        dialogs_.fonts.clear();
    }

    std::vector<Action> actions() {
        return {
            {"new sheet", [this] { newSheet(); }},
            {"margin check", [this] { form_.command(7)->click(); }},
            {"undo button", [this] { form_.command(10)->click(); }},
            {"typed shape", [this] { typedShape(); }},
            {"typed shape", [this] { typedShape(); }},
            {"gesture", [this] { gesture(); }},
            {"gesture", [this] { gesture(); }},
            {"gesture", [this] { gesture(); }},
            {"curve", [this] { curve(); }},
            {"data file", [this] { dataFile(); }},
            {"picture", [this] { picture(); }},
            {"fragment in", [this] { fragmentIn(); }},
            {"fragment out", [this] { fragmentOut(); }},
            {"clipboard", [this] { clipboardPicture(); }},
            {"colour", [this] { colour(); }},
            {"font", [this] { font(); }},
            {"pen", [this] { form_.hScroll(1)->setValue(pick(1, 6)); }},
            {"point size", [this] { form_.hScroll(2)->setValue(pick(1, 60)); }},
            {"ticks", [this] { ticks(); }},
            {"digitizing", [this] { digitize(); }},
        };
    }

    void writeFiles() {
        QImage scan(90, 60, QImage::Format_RGB32);
        for (int y = 0; y < scan.height(); ++y)
            for (int x = 0; x < scan.width(); ++x)
                scan.setPixel(x, y, qRgb((3 * x + y) % 256, (5 * y) % 256, (x * y) % 256));
        scan.save(folder_ + QStringLiteral("/scan.png"));
        QImage arrow(12, 9, QImage::Format_RGB32);
        arrow.fill(qRgb(10, 120, 220));
        arrow.save(folder_ + QStringLiteral("/arrow.bmp"));
        QFile data(folder_ + QStringLiteral("/points.txt"));
        if (data.open(QIODevice::WriteOnly)) {
            QTextStream out(&data);
            for (int i = 0; i < 6; ++i) out << "header\n";
            for (int i = 0; i < 40; ++i)
                out << i << ' ' << (i * 37) % 3000 << ' ' << 1000 * (i * 53 % 1900) << ' '
                    << 200 * i << '\n';
        }
    }

    void type(int box, double value) { form_.text(box)->setText(QString::number(value)); }

    void newSheet() {
        type(1, pick(-500, 200));
        type(2, pick(1500, 2600));
        type(16, pick(80, 140));
        type(14, pick(-5, 0));
        type(15, pick(25, 40));
        type(3, 2.5);
        type(28, pick(1, 5));
        type(29, pick(1, 4));
        form_.command(5)->click();
    }

    void worldPoint(int xBox, int yBox) {
        type(xBox, pick(-200, 2200));
        type(yBox, real(-2, 32));
    }

    void typedShape() {
        static const int shapes[] = {3, 4, 5, 6, 7, 16, 8, 14};
        form_.option(13)->click();
        worldPoint(4, 6);
        worldPoint(19, 27);
        form_.option(shapes[pick(0, 7)])->click();
    }

    void gesture() {
        static const int shapes[] = {1, 2, 3, 4, 5, 6, 7, 16, 8, 14};
        form_.option(12)->click();
        const int shape = shapes[pick(0, 9)];
        form_.option(shape)->setChecked(true);
        QWidget* sheet = form_.sheet();
        const int w = sheet->width(), h = sheet->height();
        const QPoint start(pick(0, w - 1), pick(0, h - 1));
        mousePress(sheet, start);
        QPoint at = start;
        for (int i = pick(0, 6); i > 0; --i) {
            at = QPoint(std::clamp(at.x() + pick(-60, 60), -20, w + 20),
                        std::clamp(at.y() + pick(-60, 60), -20, h + 20));
            mouseMove(sheet, at);
        }
        mouseRelease(sheet, at);
    }

    void curve() {
        form_.option(13)->click();
        form_.option(pick(9, 11))->setChecked(true);
        type(20, pick(0, 20));
        type(21, real(-0.01, 0.02));
        type(22, real(-3, 3));
        type(23, real(0, 0.01));
        type(40, pick(5, 300));
        form_.option(2)->click();
    }

    void dataFile() {
        type(30, 4);
        type(39, 2);
        type(17, 3);
        dialogs_.files.push_back(folder_ + QStringLiteral("/points.txt"));
        form_.command(6)->click();
    }

    void picture() {
        form_.check(6)->setChecked(pick(0, 1) == 1);
        form_.check(7)->setChecked(pick(0, 1) == 1);
        form_.check(8)->setChecked(pick(0, 1) == 1);
        type(5, pick(0, 30));
        type(24, pick(50, 150));
        form_.check(5)->setChecked(pick(0, 1) == 1);
        dialogs_.files.push_back(folder_ + QStringLiteral("/scan.png"));
        form_.command(4)->click();
    }

    void fragmentIn() {
        form_.option(15)->setChecked(true);
        dialogs_.files.push_back(folder_ + QStringLiteral("/arrow.bmp"));
        form_.command(11)->click();
    }

    void fragmentOut() {
        form_.option(17)->setChecked(true);
        dialogs_.files.push_back(folder_ + QStringLiteral("/out.bmp"));
        form_.command(11)->click();
    }

    void clipboardPicture() {
        QImage picture(pick(3, 40), pick(3, 40), QImage::Format_RGB32);
        picture.fill(qRgb(pick(0, 255), pick(0, 255), pick(0, 255)));
        QGuiApplication::clipboard()->setImage(picture);
    }

    void colour() {
        dialogs_.colors.push_back(QColor(pick(0, 255), pick(0, 255), pick(0, 255)));
        form_.command(2)->click();
    }

    void font() {
        QFont chosen(QStringLiteral("DejaVu Sans"));
        chosen.setPointSize(pick(6, 14));
        chosen.setBold(pick(0, 1) == 1);
        dialogs_.fonts.push_back(chosen);
        form_.command(3)->click();
    }

    void ticks() {
        form_.check(9)->setChecked(pick(0, 1) == 1);
        form_.check(1)->setChecked(pick(0, 1) == 1);
        form_.text(18)->setText(pick(0, 1) ? QStringLiteral("надпись") : QStringLiteral("Тест 42"));
    }

    void digitize() {
        auto* action = form_.findChild<QAction*>(QStringLiteral("actDigitize"));
        if (!action->isChecked()) action->trigger();
        QWidget* sheet = form_.sheet();
        const QPoint at(pick(0, sheet->width() - 1), pick(0, sheet->height() - 1));
        mousePress(sheet, at);
        mouseRelease(sheet, at);
        if (pick(0, 1)) action->trigger();  // and off again
    }

    Form1& form_;
    FakeDialogs& dialogs_;
    QString folder_;
    std::mt19937 random_;
};

}  // namespace vemora::test
