#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include "sheet/startup.h"
#include "support/form_fixture.h"

namespace vemora::test {
namespace {

using StartupTest = FormTest;

TEST_F(StartupTest, StandardScreenGivesThirtyTwoPixelsPerCmAndSaysSo) {
    start();
    // 1024 * 10 / 320 = 32 and 768 * 10 / 240 = 32.
    EXPECT_EQ(form->state().kX, 32.0f);
    EXPECT_EQ(form->state().kY, 32.0f);
    EXPECT_EQ(form->state().scaleCorrection, 1.0075f);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("физические размеры вашего монитора  320 * 240  мм\r\n"
                             "разрешение экрана установлено 1024 * 768  пикселей\r\n"
                             "масштабы  kX=  32  kY=  32  (пиксель/сантиметр)"));
    EXPECT_EQ(dialogs.messages[0].buttons, kButtonsOk);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Vemora"));
    EXPECT_EQ(form->module().msgText, dialogs.messages[0].text);
}

TEST_F(StartupTest, MainWindowIsShownWithItsSheetBeforeTheMessage) {
    FakeDialogs showing;
    bool visible = false;
    QSize sheetSize;
    Form1 window(Services{showing, standardScreen(), QStringLiteral("/tmp")});
    showing.onMessage = [&] {
        visible = window.isVisible();
        sheetSize = window.sheet()->image().size();
    };
    window.load();
    EXPECT_TRUE(visible);
    EXPECT_EQ(sheetSize, QSize(736, 544));
}

TEST_F(StartupTest, ScalesThatAreNotWholeShowSevenDigits) {
    // 1280 * 10 / 339 = 37.758112... -> 37.75811 as a 32-bit real;
    // 1024 * 10 / 271 = 37.785977... -> 37.78598.
    start(ScreenMetrics{1280, 1024, 339, 271});
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(
        QStringLiteral("масштабы  kX=  37.75811  kY=  37.78598  (пиксель/сантиметр)")));
}

TEST_F(StartupTest, DisplayReportingNoSizeFallsBackToNinetySixDpiAndSaysSo) {
    start(ScreenMetrics{1024, 768, 0, 0});
    // 96 / 2.54 = 37.795275... pixels per cm.
    EXPECT_FLOAT_EQ(form->state().kX, 37.795275f);
    EXPECT_FLOAT_EQ(form->state().kY, 37.795275f);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const QString message = dialogs.messages[0].text;
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("физические размеры вашего монитора  0 * 0  мм")));
    EXPECT_TRUE(message.contains(QStringLiteral("недоступен")));
    EXPECT_TRUE(message.contains(QStringLiteral("96")));
    // The first sheet is made all the same: 23 cm * 37.795275 = 869.3 -> 869 pixels.
    EXPECT_EQ(form->sheet()->image().size(), QSize(869, 643));
}

TEST_F(StartupTest, ControlsStartWithTheirDefaults) {
    start();
    const std::pair<int, const char*> defaults[] = {
        {1, "0"},    {2, "2000"}, {16, "100"},  {14, "0"},   {15, "30"}, {3, "2.5"},
        {9, "2"},    {11, "1"},   {13, "4"},    {10, "1"},   {28, "4"},  {29, "2"},
        {4, "1600"}, {6, "5"},    {19, "2000"}, {27, "0"},   {20, "0"},  {21, "0"},
        {22, "0"},   {23, "0"},   {40, "5000"}, {30, "8"},   {39, "4"},  {17, "2"},
        {5, "0"},    {24, "100"}, {25, "100"},  {26, "100"}, {7, "544"}, {8, "736"},
    };
    for (const auto& [number, expected] : defaults)
        EXPECT_EQ(text(number), QString::fromLatin1(expected)) << "Text" << number;
    EXPECT_EQ(text(18), QStringLiteral("надпись"));
    EXPECT_TRUE(form->check(1)->isChecked());
    EXPECT_TRUE(form->check(5)->isChecked());
    for (int n : {2, 6, 7, 8, 9}) EXPECT_FALSE(form->check(n)->isChecked()) << "Check" << n;
    for (int n : {1, 12, 9, 15}) EXPECT_TRUE(form->option(n)->isChecked()) << "Option" << n;
    EXPECT_EQ(form->state().arrX.lower(), 0);
    EXPECT_EQ(form->state().arrX.upper(), 55);
    EXPECT_EQ(form->state().arrY.upper(), 55);
    EXPECT_EQ(form->hScroll(1)->value(), 1);
    EXPECT_EQ(form->hScroll(2)->value(), 10);
    EXPECT_EQ(form->state().pointDiameter, 0.1f);
    EXPECT_EQ(form->windowTitle(),
              QStringLiteral("Построение и редактирование графиков      Vemora1 "));
}

TEST_F(StartupTest, DecimalCommaLocaleWritesAndReadsCommas) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    start(ScreenMetrics{1280, 1024, 339, 271});
    EXPECT_EQ(text(3), QStringLiteral("2,5"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("kX=  37,75811  kY=  37,78598")));
    // The sheet was made from "2,5": 30 / 2.5 = 12 cm high plus 5 cm of margins.
    EXPECT_EQ(form->state().MY, 2.5f);
    EXPECT_EQ(form->module().picH, qRound(17 * 37.78598));
    ASSERT_EQ(dialogs.messages.size(), 1u);  // no failure message
}

TEST_F(StartupTest, MessageComposerTable) {
    struct Case {
        ScreenMetrics screen;
        const char* line3;
    };
    const Case cases[] = {
        {{1024, 768, 320, 240}, "масштабы  kX=  32  kY=  32  (пиксель/сантиметр)"},
        // 1920 * 10 / 510 = 37.647058..., 1080 * 10 / 287 = 37.630662...
        {{1920, 1080, 510, 287}, "масштабы  kX=  37.64706  kY=  37.63066  (пиксель/сантиметр)"},
    };
    for (const Case& c : cases) {
        const QString message = startupMessage(c.screen, screenScale(c.screen));
        EXPECT_EQ(message.split(QStringLiteral("\r\n")).value(2), QString::fromUtf8(c.line3));
    }
}

}  // namespace
}  // namespace vemora::test
