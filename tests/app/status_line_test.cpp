// The status line under the panel: where the cursor is on the sheet, the pen and the point.
//
// Default sheet at 32 pixels per cm: the widget pixel (c, r) is the sheet point (c / 32,
// 17 - r / 32), the world point ((c / 32 - 2) * 100, (17 - r / 32 - 4) * 2.5).

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>

#include "app/status_line.h"
#include "support/form_fixture.h"
#include "support/mouse.h"

namespace vemora::test {
namespace {

class StatusLineTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        start();
    }
    QString status() const { return form->statusLine()->text(); }
    void hover(QPoint at) { mouseMove(form->sheet(), at, Qt::NoButton); }
};

TEST_F(StatusLineTest, TellsWhereTheCursorIsWithOrWithoutAButton) {
    // Pixel (200, 104): sheet (6.25, 13.75), world (425, 24.375).
    hover(QPoint(200, 104));
    EXPECT_EQ(status(),
              QStringLiteral("X = 425  Y = 24.375     6.25 × 13.75 см     пиксель 200, 104     "
                             "толщина линий 1 пикс.   диаметр точки 10/100 см     "
                             "истинный размер"));
    // Dragging with the left button (nothing selected) keeps it up to date.
    mousePress(form->sheet(), QPoint(200, 104));
    mouseMove(form->sheet(), QPoint(328, 40));  // sheet (10.25, 15.75), world (825, 29.375)
    EXPECT_TRUE(
        status().startsWith(QStringLiteral("X = 825  Y = 29.375     10.25 × 15.75 см     "
                                           "пиксель 328, 40")))
        << qPrintable(status());
    mouseRelease(form->sheet(), QPoint(328, 40));
    // The world point is the one a press writes into X(i)= and Y(i)=.
    hover(QPoint(137, 250));
    mousePress(form->sheet(), QPoint(137, 250));
    mouseRelease(form->sheet(), QPoint(137, 250));
    EXPECT_TRUE(status().startsWith(QStringLiteral("X = %1  Y = %2     ").arg(text(4), text(6))))
        << qPrintable(status());
}

TEST_F(StatusLineTest, ShowsPenWidthPointDiameterAndAModesMessage) {
    form->hScroll(1)->setValue(4);
    form->hScroll(2)->setValue(25);
    EXPECT_EQ(status(), QStringLiteral("толщина линий 4 пикс.   диаметр точки 25/100 см     "
                                       "истинный размер"));
    form->setStatusMessage(QStringLiteral("следующий щелчок: левый нижний угол"));
    hover(QPoint(64, 416));  // the plot's lower-left corner: world (0, 0)
    EXPECT_EQ(status(), QStringLiteral("следующий щелчок: левый нижний угол     X = 0  Y = 0     "
                                       "2.00 × 4.00 см     пиксель 64, 416     "
                                       "толщина линий 4 пикс.   диаметр точки 25/100 см     "
                                       "истинный размер"));
    // Off the sheet the place goes.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->sheet(), &leave);
    EXPECT_EQ(status(), QStringLiteral("следующий щелчок: левый нижний угол     толщина линий 4 "
                                       "пикс.   диаметр точки 25/100 см     истинный размер"));
    form->setStatusMessage(QString());
    EXPECT_EQ(status(), QStringLiteral("толщина линий 4 пикс.   диаметр точки 25/100 см     "
                                       "истинный размер"));
}

TEST_F(StatusLineTest, NumbersFollowTheLocale) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    hover(QPoint(200, 104));
    EXPECT_TRUE(status().startsWith(QStringLiteral("X = 425  Y = 24,375     6,25 × 13,75 см")))
        << qPrintable(status());
}

TEST_F(StatusLineTest, MovingTheMouseDoesNotRepaintTheSheet) {
    QCoreApplication::processEvents();
    int paints = 0;
    struct PaintCounter : QObject {
        int* paints;
        explicit PaintCounter(int* count) : paints(count) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++*paints;
            return false;
        }
    } counter(&paints);
    form->sheet()->installEventFilter(&counter);
    for (int x = 10; x < 400; x += 7) {
        hover(QPoint(x, x / 2));
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(status().contains(QStringLiteral("пиксель 395, 197"))) << qPrintable(status());
    EXPECT_EQ(paints, 0);
}

TEST(StatusText, WorldPlaceAndTools) {
    SheetState s;
    s.Xmin = 100;
    s.MX = 0.5f;
    s.marginLeft = 1;
    s.Ymin = -3;
    s.MY = 2;
    s.marginBottom = 2;
    // Sheet (3, 5): world ((3 - 1) * 0.5 + 100, (5 - 2) * 2 - 3) = (101, 3).
    EXPECT_EQ(statusText(QString(), s, CursorPlace{3, 5, 96, 12}, 2, 100),
              QStringLiteral("X = 101  Y = 3     3.00 × 5.00 см     пиксель 96, 12     "
                             "толщина линий 2 пикс.   диаметр точки 100/100 см     "
                             "истинный размер"));
    // The view's zoom closes it.
    EXPECT_TRUE(statusText(QString(), s, std::nullopt, 1, 1, Zoom{1, 8})
                    .endsWith(QStringLiteral("диаметр точки 1/100 см     масштаб 12.5 %")));
    EXPECT_TRUE(statusText(QString(), s, std::nullopt, 1, 1, Zoom{32, 1})
                    .endsWith(QStringLiteral("     масштаб 3200 %")));
    // Outside the sheet the numbers are those of the place all the same.
    EXPECT_TRUE(statusText(QString(), s, CursorPlace{-1, -0.5f, -32, 560}, 1, 1)
                    .startsWith(QStringLiteral("X = 99  Y = -8     -1.00 × -0.50 см     "
                                               "пиксель -32, 560")));
}

}  // namespace
}  // namespace vemora::test
