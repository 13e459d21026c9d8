// The real window on an X display (Qt's xcb platform; the benchmarks start it under Xvfb): the
// user's clicks and mouse moves go through the X server (the XTEST extension), and each time runs
// until the X server's screen shows what the action painted, read back pixel by pixel as a user
// polling the screen would see it. So the X connection, the event delivery, the painting and
// the copy of the frame to the server are all counted. One process is one first time of each
// action, on a 10 000 x 10 000 sheet, with a quick user's pause before each:
//
//   create_ms         "Создать рисунок": until the old drawing at the sheet's corner is gone
//   margins_ms        "Проверить отступы": until the blue top edge of the plot shows
//   undo_ms           "Отменить действие": until that edge is gone again
//   first_move_ms     a fill drag: until the band of the first move shows
//   later_move_ms     the same for the second move
//   C_ms              the reference, one copy of the sheet's 400 MB between warm buffers
//
// Prints "name=milliseconds" lines; exits 1 when something never showed.

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <functional>
#include <thread>

#include "app/form1.h"
#include "bench_support.h"
#include "platform/app_look.h"
#include "x_screen.h"

using namespace vemora;
using namespace vemora::bench;

namespace {

constexpr int kPauseMs = 300;        // a quick user between two actions
constexpr double kGiveUpMs = 30000;  // nothing shows: the probe fails
constexpr unsigned long kWhite = 0xffffff, kBlue = 0x0000c8, kBlack = 0x000000;

// Where to click and where to look, in screen coordinates, worked out before the clicks start.
struct Places {
    QPoint create, margins, undo;  // button centres
    QPoint corner;                 // sheet pixel (50, 64): the old drawing, then white
    QPoint topEdge;                // sheet pixel (50, 0): blue after the margin check
    QPoint dragFrom, firstMove, secondMove;
    QPoint firstBand, secondBand;  // pixels of the band's right edge after each move
};

// The user's hand and eye.
class User {
public:
    bool ok() const { return screen_.ok(); }
    void moveTo(QPoint p) { screen_.moveTo(p.x(), p.y()); }
    void button(bool down) { screen_.button(down); }
    void click(QPoint p) {
        moveTo(p);
        button(true);
        button(false);
    }
    unsigned long pixel(QPoint p) { return screen_.pixel(p.x(), p.y()); }

    // Milliseconds from start until the pixel passes the test; negative when it never does.
    double until(Clock::time_point start, QPoint p,
                 const std::function<bool(unsigned long)>& test) {
        while (!test(pixel(p)))
            if (millisecondsSince(start) > kGiveUpMs) return -1;
        return millisecondsSince(start);
    }

private:
    XScreen screen_;
};

void pauseBriefly() {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
}

// The user, on a thread of its own while the program's event loop runs.
bool actAndWatch(const Places& at, std::map<std::string, double>& figures) {
    User screen;
    if (!screen.ok()) return false;
    auto is = [](unsigned long colour) {
        return [colour](unsigned long p) { return p == colour; };
    };
    auto isNot = [](unsigned long colour) {
        return [colour](unsigned long p) { return p != colour; };
    };
    const unsigned long corner = screen.pixel(at.corner);
    auto start = Clock::now();
    screen.click(at.create);
    figures["create_ms"] = screen.until(start, at.corner, isNot(corner));
    pauseBriefly();
    start = Clock::now();
    screen.click(at.margins);
    figures["margins_ms"] = screen.until(start, at.topEdge, is(kBlue));
    pauseBriefly();
    start = Clock::now();
    screen.click(at.undo);
    figures["undo_ms"] = screen.until(start, at.topEdge, is(kWhite));
    pauseBriefly();
    screen.moveTo(at.dragFrom);
    screen.button(true);
    pauseBriefly();
    start = Clock::now();
    screen.moveTo(at.firstMove);
    figures["first_move_ms"] = screen.until(start, at.firstBand, is(kBlack));
    start = Clock::now();
    screen.moveTo(at.secondMove);
    figures["later_move_ms"] = screen.until(start, at.secondBand, is(kBlack));
    screen.button(false);
    for (const auto& [name, ms] : figures)
        if (ms < 0) return false;
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    applyProgramLook(app);
    SilentDialogs dialogs;
    Form1 form(Services{dialogs, benchScreen(), QString()});
    form.load();
    setLargeSheetBoxes(form);
    // An old drawing at the sheet's corner, which the new sheet must clear.
    Canvas& canvas = form.sheet()->canvas();
    const QPointF from = canvas.fromDevice(30, 40), to = canvas.fromDevice(80, 90);
    canvas.filledBox(from.x(), from.y(), to.x(), to.y(), QColor(255, 0, 0));
    form.option(16)->click();  // the fill action, for the drag
    pause(1000);               // mapped, painted, settled

    PictureBox* sheet = form.sheet();
    auto centre = [](QWidget* w) { return w->mapToGlobal(w->rect().center()); };
    const Places places{centre(form.command(5)),
                        centre(form.command(7)),
                        centre(form.command(10)),
                        sheet->mapToGlobal(QPoint(50, 64)),
                        sheet->mapToGlobal(QPoint(50, 0)),
                        sheet->mapToGlobal(QPoint(100, 100)),
                        sheet->mapToGlobal(QPoint(200, 180)),
                        sheet->mapToGlobal(QPoint(260, 230)),
                        sheet->mapToGlobal(QPoint(200, 140)),
                        sheet->mapToGlobal(QPoint(260, 170))};
    std::map<std::string, double> figures;
    const bool ok = runUserBesideEventLoop([&] { return actAndWatch(places, figures); });
    figures["C_ms"] = sheetCopyMs();
    for (const auto& [name, ms] : figures) std::printf("%s=%.3f\n", name.c_str(), ms);
    return ok && dialogs.messages == 1 ? 0 : 1;  // the start-up message only
}
