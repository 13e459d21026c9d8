#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "about/form3.h"
#include "platform/picture_window.h"
#include "support/form_fixture.h"
#include "support/image_checks.h"

namespace vemora::test {
namespace {

using MainWindowTest = FormTest;

TEST_F(MainWindowTest, ControlsStandAtTheirDesignedPlaces) {
    start();
    struct Case {
        const char* name;
        QRect pixels;  // twips / 15, rounded
    };
    const Case cases[] = {
        {"Text1", {554, 368, 49, 19}},     {"Text18", {584, 528, 145, 19}},
        {"Check8", {568, 472, 225, 13}},   {"Command5", {448, 416, 113, 17}},
        {"Command16", {736, 530, 57, 17}}, {"Frame1", {0, 368, 81, 177}},
        {"HScroll2", {248, 528, 81, 15}},  {"Picture1", {336, 520, 25, 25}},
        {"Label63", {88, 432, -1, -1}},    {"picBox", {0, 0, 790, 365}},
        {"vsbScroll", {768, 0, 17, 257}},  {"hsbScroll", {496, 344, 289, 17}},
    };
    for (const Case& c : cases) {
        auto* widget = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr) << c.name;
        if (c.pixels.width() < 0) {
            EXPECT_EQ(widget->pos(), c.pixels.topLeft()) << c.name;
        } else {
            EXPECT_EQ(widget->geometry(), c.pixels) << c.name;
        }
    }
    // Options are placed inside their frames.
    auto* option8 = form->findChild<QRadioButton*>(QStringLiteral("Option8"));
    EXPECT_EQ(option8->parentWidget()->objectName(), QStringLiteral("Frame1"));
    EXPECT_EQ(option8->pos(), QPoint(3, 128));
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("Command9"))->text(),
              QStringLiteral("About"));
    // Every control lies inside the window.
    for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(form->rect().contains(child->geometry())) << qPrintable(child->objectName());
}

TEST_F(MainWindowTest, ScrollBarsMoveTheSheet) {
    start();
    form->vsbScroll()->setValue(100);
    EXPECT_EQ(form->sheet()->pos(), QPoint(0, -100));
    form->hsbScroll()->setValue(736);  // the whole sheet out of view
    EXPECT_EQ(form->sheet()->pos(), QPoint(-736, -100));
    form->vsbScroll()->setValue(0);
    form->hsbScroll()->setValue(0);
    EXPECT_EQ(form->sheet()->pos(), QPoint(0, 0));
}

TEST_F(MainWindowTest, PenWidthAppliesToSheetAndPreviews) {
    start();
    form->hScroll(1)->setValue(5);
    EXPECT_EQ(form->sheet()->canvas().penWidth(), 5);
    EXPECT_EQ(form->picture(1)->canvas().penWidth(), 5);
    // The line preview: a 5-pixel line across the middle of the 25-pixel box.
    const QImage preview = form->picture(4)->image();
    for (int y = 10; y <= 14; ++y) EXPECT_TRUE(pixelIs(preview, 12, y, Qt::black)) << y;
    EXPECT_TRUE(pixelIs(preview, 12, 5, Qt::white));
    EXPECT_TRUE(pixelIs(preview, 12, 20, Qt::white));
    // A new sheet leaves the sheet's pen at 1 until the control changes again.
    form->command(5)->click();
    EXPECT_EQ(form->sheet()->canvas().penWidth(), 1);
}

TEST_F(MainWindowTest, PointDiameterPreviewShowsACircleOrADot) {
    start();
    form->hScroll(2)->setValue(100);
    EXPECT_EQ(form->state().pointDiameter, 1.0f);
    // At 100 the circle touches the preview's edges and leaves its centre empty.
    QImage preview = form->picture(1)->image();
    EXPECT_TRUE(anyPixelIs(preview, QRect(0, 10, 2, 5), Qt::black));
    EXPECT_TRUE(pixelIs(preview, 12, 12, Qt::white));
    form->hScroll(2)->setValue(1);
    EXPECT_EQ(form->state().pointDiameter, 0.01f);
    preview = form->picture(1)->image();
    // Only the centre dot.
    int dark = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x)
            dark += preview.pixel(x, y) == QColor(Qt::black).rgb();
    EXPECT_EQ(dark, 1);
    EXPECT_TRUE(anyPixelIs(preview, QRect(12, 12, 2, 2), Qt::black));
}

TEST_F(MainWindowTest, AboutShowsTheGuideWithoutBlocking) {
    start();
    form->command(9)->click();
    ASSERT_NE(form->form3(), nullptr);
    EXPECT_TRUE(form->form3()->isVisible());
    EXPECT_TRUE(form->isEnabled());
    Form3* first = form->form3();
    form->command(9)->click();  // brings the same window forward
    EXPECT_EQ(form->form3(), first);
}

TEST_F(MainWindowTest, ExitClosesEveryWindow) {
    start();
    form->frmTemp().show();
    form->command(9)->click();
    QPointer<QWidget> fragment = &form->frmTemp();
    QPointer<QWidget> guide = form->form3();
    QPointer<QWidget> snapshot = &form->frmCopy();
    form->command(16)->click();
    EXPECT_FALSE(form->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fragment.isNull());
    EXPECT_TRUE(guide.isNull());
    EXPECT_TRUE(snapshot.isNull());
}

TEST_F(MainWindowTest, ClosingTheWindowItselfClosesTheOthersToo) {
    start();
    form->frmTemp().show();
    QPointer<QWidget> fragment = &form->frmTemp();
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fragment.isNull());
}

}  // namespace
}  // namespace vemora::test
