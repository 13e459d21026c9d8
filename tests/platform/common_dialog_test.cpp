/*
 * Checks that CommonDialog hands its properties to the dialogs behind it and takes the answer back
 * into the same properties, and that toQtNameFilters() turns description|pattern lists into
 * filters Qt can apply. The dialogs are a fake that plays back queued answers and records the
 * requests. An answer must therefore be queued before the show call, and an empty queue means the
 * user cancelled. The filter tests go one step further and ask a real QFileDialog which patterns
 * it ends up using.
 */
#include "platform/common_dialog.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileSystemModel>

#include "platform/failure.h"
#include "platform/qt_dialogs.h"
#include "support/fake_dialogs.h"

namespace vemora {
namespace {

class CommonDialogTest : public ::testing::Test {
protected:
    CommonDialogTest() : cd1(dialogs) {
        // The properties get recognisable values, so one that is dropped or mixed up on the way
        // into the request shows.
        cd1.filter = QStringLiteral("All Files (*.*)|*.*|BMP Files (*.bmp)|*.bmp|");
        cd1.filterIndex = 2;
        cd1.initDir = QStringLiteral("/opt/vemora");
        cd1.fileName = QStringLiteral("old.bmp");
        cd1.flags = 4100;
    }

    // Must stay declared before cd1, which is constructed from it: members are built in
    // declaration order and destroyed in reverse.
    test::FakeDialogs dialogs;
    CommonDialog cd1;
};

TEST_F(CommonDialogTest, FileDialogsPassThePropertiesAndReturnTheChosenName) {
    for (const FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
        const QString chosen = kind == FileDialogKind::Open ? QStringLiteral("/data/in.bmp")
                                                            : QStringLiteral("/data/out.bmp");
        // The previous round left the chosen name here; without the reset the save request would
        // carry /data/in.bmp.
        cd1.fileName = QStringLiteral("old.bmp");
        dialogs.files.push_back(chosen);
        if (kind == FileDialogKind::Open)
            cd1.showOpen();
        else
            cd1.showSave();
        // back() on an empty container is undefined, so the test stops here if no request was
        // recorded.
        ASSERT_FALSE(dialogs.fileRequests.empty());
        const FileDialogRequest& request = dialogs.fileRequests.back();
        EXPECT_EQ(request.kind, kind);
        EXPECT_EQ(request.filter, QStringLiteral("All Files (*.*)|*.*|BMP Files (*.bmp)|*.bmp|"));
        EXPECT_EQ(request.filterIndex, 2);
        EXPECT_EQ(request.initialFolder, QStringLiteral("/opt/vemora"));
        EXPECT_EQ(request.fileName, QStringLiteral("old.bmp"));
        EXPECT_EQ(request.flags, 4100);
        EXPECT_EQ(cd1.fileName, chosen);
    }
}

TEST_F(CommonDialogTest, CancellingFailsOnlyWithCancelError) {
    struct Case {
        const char* what;
        // A member pointer lets one loop put the four dialogs through the same checks.
        void (CommonDialog::*show)();
    };
    const Case cases[] = {
        {"open", &CommonDialog::showOpen},
        {"save", &CommonDialog::showSave},
        {"colour", &CommonDialog::showColor},
        {"font", &CommonDialog::showFont},
    };
    // Set to values a cancelled dialog could not leave by chance, so a reset or overwritten
    // property is noticed.
    cd1.color = QColor(1, 2, 3);
    cd1.fontName = QStringLiteral("DejaVu Serif");
    cd1.fontSize = 11.5f;
    cd1.fontItalic = true;
    // The fake cancels every dialog it has no answer queued for.
    for (const Case& c : cases) {
        // Each dialog is cancelled twice, first with a Failure and then quietly. The property
        // checks after both calls cover the two together, as a change made by either would still
        // be visible.
        cd1.cancelError = true;
        EXPECT_THROW((cd1.*c.show)(), Failure) << c.what;
        cd1.cancelError = false;
        EXPECT_NO_THROW((cd1.*c.show)()) << c.what;
        EXPECT_EQ(cd1.fileName, QStringLiteral("old.bmp")) << c.what;
        EXPECT_EQ(cd1.filter, QStringLiteral("All Files (*.*)|*.*|BMP Files (*.bmp)|*.bmp|"));
        EXPECT_EQ(cd1.filterIndex, 2) << c.what;
        EXPECT_EQ(cd1.initDir, QStringLiteral("/opt/vemora")) << c.what;
        EXPECT_EQ(cd1.flags, 4100) << c.what;
        EXPECT_EQ(cd1.color, QColor(1, 2, 3)) << c.what;
        EXPECT_EQ(cd1.fontName, QStringLiteral("DejaVu Serif")) << c.what;
        EXPECT_EQ(cd1.fontSize, 11.5f) << c.what;
        EXPECT_TRUE(cd1.fontItalic) << c.what;
        EXPECT_FALSE(cd1.fontBold) << c.what;
    }
    // Open and save with two rounds each make 4 requests; colour and font make 2 each. This shows
    // that the dialog also ran when cancelError was false.
    EXPECT_EQ(dialogs.fileRequests.size(), 4u);
    EXPECT_EQ(dialogs.colorRequests, 2);
    EXPECT_EQ(dialogs.fontRequests, 2);
}

TEST_F(CommonDialogTest, ColourAndFontComeBackInTheProperties) {
    dialogs.colors.push_back(QColor(200, 100, 50));
    cd1.showColor();
    EXPECT_EQ(cd1.color, QColor(200, 100, 50));

    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSizeF(14.0);
    chosen.setBold(true);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    dialogs.fonts.push_back(chosen);
    cd1.showFont();
    EXPECT_EQ(cd1.fontName, QStringLiteral("DejaVu Serif"));
    // 14 and 11.5 are exact in a float, so comparing with == is sound here.
    EXPECT_EQ(cd1.fontSize, 14.0f);
    EXPECT_TRUE(cd1.fontBold);
    EXPECT_TRUE(cd1.fontItalic);
    EXPECT_TRUE(cd1.fontUnderline);
    EXPECT_TRUE(cd1.fontStrikethru);
    // The way back: font() has to rebuild the family, size and styles from the properties.
    const QFont back = cd1.font();
    EXPECT_EQ(back.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(back.pointSizeF(), 14.0);
    EXPECT_TRUE(back.bold() && back.italic() && back.underline() && back.strikeOut());

    // A plain font clears every style again; a font sized in pixels comes back in points
    // (16 pixels at 96 per inch = 12 points).
    QFont plain(QStringLiteral("DejaVu Sans"));
    // After setPixelSize() a QFont reports -1 as its point size, so copying pointSizeF() would not
    // do: 16 x 72 / 96 = 12.
    plain.setPixelSize(16);
    dialogs.fonts.push_back(plain);
    cd1.showFont();
    EXPECT_EQ(cd1.fontName, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(cd1.fontSize, 12.0f);
    EXPECT_FALSE(cd1.fontBold || cd1.fontItalic || cd1.fontUnderline || cd1.fontStrikethru);
}

// The patterns Qt's own file dialog filters by once this name filter is selected.
QStringList patternsOf(const QStringList& nameFilters, int index) {
    QFileDialog dialog;
    // The patterns are read from the QFileSystemModel inside Qt's own widget dialog; a native
    // dialog would not use it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(nameFilters);
    dialog.selectNameFilter(nameFilters.at(index));
    const auto* model = dialog.findChild<QFileSystemModel*>();
    // With no model the list is empty, and the comparison fails instead of following a null
    // pointer.
    return model ? model->nameFilters() : QStringList();
}

// Items are taken two at a time, so in "||Data|*.dat|" the first pair is empty and vanishes.
// Semicolons become the spaces Qt expects between patterns. *.* has to become *, since as a Qt
// wildcard it matches just names with a dot and would hide a file called graph.
TEST(NameFilter, PairsBecomeQtNameFilters) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        // The dialog shows the description and filters by the pattern in brackets after it.
        {"All Files (*.*)|*.*|BMP Files (*.bmp)|*.bmp|",
         {"All Files (*.*) (*)", "BMP Files (*.bmp) (*.bmp)"}},
        {"Pictures|*.bmp;*.gif;*.jpg|", {"Pictures (*.bmp *.gif *.jpg)"}},
        {"Text (*.txt)|*.txt", {"Text (*.txt) (*.txt)"}},
        {"Data|*.dat|Odd", {"Data (*.dat)"}},  // an odd trailing item is left out
        {"||Data|*.dat|", {"Data (*.dat)"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const QStringList filters = toQtNameFilters(QString::fromUtf8(c.filter));
        EXPECT_EQ(filters, c.expected) << c.filter;
    }
    // The program's picture filter: the dialog filters by each pair's pattern.
    const QStringList picture = toQtNameFilters(
        QStringLiteral("All Files (*.*)|*.*|BMP Files (*.bmp)|*.bmp|GIF Files (*.gif)|*.gif|"
                       "ICO Files (*.ico)|*.ico|JPG Files (*.jpg)|*.jpg|"));
    const QStringList patterns = {"*", "*.bmp", "*.gif", "*.ico", "*.jpg"};
    // Stops before patterns[i] could be read out of range.
    ASSERT_EQ(picture.size(), patterns.size());
    for (int i = 0; i < picture.size(); ++i)
        EXPECT_EQ(patternsOf(picture, i), QStringList{patterns[i]}) << qPrintable(picture[i]);
    EXPECT_EQ(patternsOf(toQtNameFilters(QStringLiteral("Pictures|*.bmp;*.gif|")), 0),
              (QStringList{"*.bmp", "*.gif"}));
}

}  // namespace
}  // namespace vemora
