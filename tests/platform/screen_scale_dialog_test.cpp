// The screen calibration dialog, driven by real mouse and key events.

#include <gtest/gtest.h>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cmath>

#include "platform/screen_scale_dialog.h"

namespace vemora::test {
namespace {

class ScreenScaleDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    template <typename T>
    T* child(const char* name) {
        T* found = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    ScaleBar* bar(const char* name) { return child<ScaleBar>(name); }
    // Types into a box and presses Tab, as a user moving on to the next box.
    void type(QAbstractSpinBox* box, const QString& text) {
        box->setFocus();
        QLineEdit* edit = box->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    void pressOk() { child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->click(); }

    // 32 pixels per cm on a 1024 x 768 screen.
    ScreenScaleDialog dialog{ScreenCalibration{32, 32, 1024, 768}};
};

TEST_F(ScreenScaleDialogTest, BarsStartAtTenCentimetresOfTheCurrentScale) {
    EXPECT_EQ(bar("barHorizontal")->length(), 320);
    EXPECT_EQ(bar("barVertical")->length(), 320);
    EXPECT_EQ(child<QDoubleSpinBox>("spinHorizontal")->value(), 320);
    // The widget holds the whole bar: its end lies inside it.
    EXPECT_GE(bar("barHorizontal")->width(), ScaleBar::kInset + 320);
    EXPECT_GE(bar("barVertical")->height(), ScaleBar::kInset + 320);
}

TEST_F(ScreenScaleDialogTest, DraggingAndKeysStretchTheBars) {
    ScaleBar* across = bar("barHorizontal");
    ScaleBar* down = bar("barVertical");
    const int inset = ScaleBar::kInset;
    // The end dragged from 320 to 300 and then to 341 pixels from the bar's start.
    QTest::mousePress(across, Qt::LeftButton, {}, QPoint(inset + 300, 10));
    QTest::mouseMove(across, QPoint(inset + 341, 10));
    QTest::mouseRelease(across, Qt::LeftButton, {}, QPoint(inset + 341, 10));
    EXPECT_EQ(across->length(), 341);
    EXPECT_EQ(child<QDoubleSpinBox>("spinHorizontal")->value(), 341);
    // The vertical bar: a press at 330, then two steps down and one of ten up.
    QTest::mousePress(down, Qt::LeftButton, {}, QPoint(10, inset + 330));
    QTest::mouseRelease(down, Qt::LeftButton, {}, QPoint(10, inset + 330));
    QTest::keyClick(down, Qt::Key_Down);
    QTest::keyClick(down, Qt::Key_Down);
    QTest::keyClick(down, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(down->length(), 322);
    // A key across the bar's direction does nothing to it.
    QTest::keyClick(down, Qt::Key_Right);
    EXPECT_EQ(down->length(), 322);
    pressOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const ScreenCalibration result = dialog.calibration();
    EXPECT_DOUBLE_EQ(result.kX, 34.1);
    EXPECT_DOUBLE_EQ(result.kY, 32.2);
    EXPECT_EQ(result.widthPx, 1024);
    EXPECT_EQ(result.heightPx, 768);
}

TEST_F(ScreenScaleDialogTest, TypedSizesGiveTheScales) {
    // A 15-inch diagonal: sqrt(1024^2 + 768^2) = 1280 pixels over 38.1 cm = 33.5958 px/cm.
    type(child<QDoubleSpinBox>("spinDiagonal"), QStringLiteral("15"));
    EXPECT_NEAR(dialog.calibration().kX, 1280 / 38.1, 1e-9);
    EXPECT_NEAR(dialog.calibration().kY, 1280 / 38.1, 1e-9);
    EXPECT_NEAR(bar("barHorizontal")->length(), 335.958, 1e-3);
    // Width and height: 1024 px over 304 mm and 768 over 230 mm; the diagonal is cleared.
    type(child<QSpinBox>("spinWidthMm"), QStringLiteral("304"));
    type(child<QSpinBox>("spinHeightMm"), QStringLiteral("230"));
    EXPECT_NEAR(dialog.calibration().kX, 10240.0 / 304, 1e-9);
    EXPECT_NEAR(dialog.calibration().kY, 7680.0 / 230, 1e-9);
    EXPECT_EQ(child<QDoubleSpinBox>("spinDiagonal")->value(), 0);
    EXPECT_NEAR(child<QDoubleSpinBox>("spinVertical")->value(), 333.9, 0.05);
    // Pixels per 10 cm typed directly.
    type(child<QDoubleSpinBox>("spinHorizontal"), QStringLiteral("287.5"));
    EXPECT_DOUBLE_EQ(dialog.calibration().kX, 28.75);
    EXPECT_EQ(bar("barHorizontal")->length(), 287.5);
    EXPECT_EQ(child<QSpinBox>("spinWidthMm")->value(), 0);
}

TEST_F(ScreenScaleDialogTest, ScalesStayWithinWhatAScreenCanHave) {
    // A bar dragged back past its start, and a diagonal of half an inch.
    QTest::mousePress(bar("barHorizontal"), Qt::LeftButton, {}, QPoint(0, 10));
    EXPECT_EQ(dialog.calibration().kX, ScaleBar::kMinLength / 10);
    type(child<QDoubleSpinBox>("spinDiagonal"), QStringLiteral("0.5"));
    EXPECT_EQ(dialog.calibration().kY, ScaleBar::kMaxLength / 10);
    EXPECT_TRUE(isUsableCalibration(dialog.calibration()));
}

TEST_F(ScreenScaleDialogTest, BarsMoreThanAQuarterApartAreNoScreensAndCannotBeAccepted) {
    QPushButton* ok = child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok);
    // 40 pixels per cm across, 32 down: a quarter apart is still a screen.
    type(child<QDoubleSpinBox>("spinHorizontal"), QStringLiteral("400"));
    EXPECT_TRUE(ok->isEnabled());
    // 40.1 against 32 is not.
    type(child<QDoubleSpinBox>("spinHorizontal"), QStringLiteral("401"));
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(child<QLabel>("lblResult")->text().contains(QStringLiteral("25 %")));
    EXPECT_FALSE(isUsableCalibration(dialog.calibration()));
    // Brought back within a quarter, it can be accepted again.
    type(child<QDoubleSpinBox>("spinVertical"), QStringLiteral("330"));
    EXPECT_TRUE(ok->isEnabled());
    pressOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace vemora::test
