// The menu bar, its shortcuts and the keys of the main window.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "support/form_fixture.h"
#include "support/image_checks.h"
#include "support/mouse.h"

namespace vemora::test {
namespace {

// Each test begins with the main window started and active, because Qt delivers shortcuts and
// typed keys according to which window is active. Messages left by the start are dropped, so a
// test can check that its own steps raised none.
class KeysAndMenusTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        start();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        dialogs.messages.clear();
    }
    // Searches the form's direct children only, so an action owned by something deeper is not
    // found and the result is null.
    QAction* action(const char* name) const {
        return form->findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    }
};

struct MenuEntry {
    const char* action;
    const char* menu;
    QKeySequence keys;  // empty: none
    int command;        // the button it stands for
};

// actExit must stay last. The test that runs this table ends by expecting a closed window, and a
// later entry would start the window again.
const MenuEntry kEntries[] = {
    {"actNew", "Файл", QKeySequence(QStringLiteral("Ctrl+N")), 5},
    {"actOpenPicture", "Файл", QKeySequence(QStringLiteral("Ctrl+Shift+O")), 4},
    {"actOpenData", "Файл", QKeySequence(), 6},
    {"actSave", "Файл", QKeySequence(QStringLiteral("Ctrl+E")), 8},
    {"actUndo", "Правка", QKeySequence(), 10},
    {"actGuide", "Справка", QKeySequence(QStringLiteral("F1")), 9},
    {"actExit", "Файл", QKeySequence(QStringLiteral("Ctrl+Q")), 16},
};

TEST_F(KeysAndMenusTest, EveryEntryIsInItsMenuWithItsShortcut) {
    QStringList menus;
    // The ampersand only marks the mnemonic letter of a title, so it is taken out before
    // comparing.
    for (QAction* entry : form->menuBar()->actions()) menus << entry->text().remove('&');
    EXPECT_EQ(menus, (QStringList{"Файл", "Правка", "Вид", "Сервис", "Справка"}));
    for (const MenuEntry& entry : kEntries) {
        QAction* found = action(entry.action);
        ASSERT_NE(found, nullptr) << entry.action;
        EXPECT_EQ(found->shortcut(), entry.keys) << entry.action;
        QStringList inMenus;
        // Gathers the titles of all menus that hold the entry, so both a missing entry and one
        // standing in two menus fail the comparison.
        for (QAction* menu : form->menuBar()->actions())
            if (menu->menu()->actions().contains(found)) inMenus << menu->text().remove('&');
        EXPECT_EQ(inMenus, QStringList{QString::fromUtf8(entry.menu)}) << entry.action;
    }
}

TEST_F(KeysAndMenusTest, EntriesAndTheirKeysDoWhatTheirButtonsDo) {
    // The first pass goes through the menu actions and the second through the keys, where entries
    // without a shortcut are skipped.
    for (const bool byKey : {false, true}) {
        for (const MenuEntry& entry : kEntries) {
            if (byKey && entry.keys.isEmpty()) continue;
            if (!form->isVisible()) start();  // "Выход" closed it: a fresh window
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            // Made after the possible restart, so that it watches the button of the window now in
            // use.
            QSignalSpy clicks(form->command(entry.command), &QPushButton::clicked);
            if (byKey) {
                // A key goes to the widget with the focus, as it would from the keyboard, or to
                // the window when nothing has it.
                QTest::keySequence(form->focusWidget() ? form->focusWidget() : form.get(),
                                   entry.keys);
            } else {
                action(entry.action)->trigger();
            }
            EXPECT_EQ(clicks.count(), 1) << entry.action << (byKey ? " by key" : " by menu");
            // A guide left open could hold the activation that the next entry's keys need.
            if (form->form3()) form->form3()->close();
        }
    }
    // What they did: Exit closed the window, the guide came up.
    EXPECT_FALSE(form->isVisible());
}

TEST_F(KeysAndMenusTest, EnterInASheetParameterMakesTheSheet) {
    form->text(2)->setText(QStringLiteral("1000"));
    QTest::keyClick(form->text(2), Qt::Key_Return);
    EXPECT_EQ(form->sheet()->image().width(), 416);  // (10 + 2 + 1) cm at 32 pixels per cm
    // Enter elsewhere makes no sheet.
    QSignalSpy clicks(form->command(5), &QPushButton::clicked);
    // Key_Return is the main key and Key_Enter the one on the keypad; neither may make a sheet
    // from these boxes.
    QTest::keyClick(form->text(20), Qt::Key_Return);
    QTest::keyClick(form->text(4), Qt::Key_Enter);
    EXPECT_EQ(clicks.count(), 0);
    for (int box : {1, 16, 14, 15, 3, 9, 10, 11, 13, 28, 29}) {
        QTest::keyClick(form->text(box), Qt::Key_Enter);
        EXPECT_EQ(clicks.count(), 1) << "Text" << box;
        // Emptied so that each box answers for exactly one click of its own.
        clicks.clear();
    }
}

TEST_F(KeysAndMenusTest, EscapeClosesTheGuide) {
    form->command(9)->click();
    // Closing may delete the guide, so it is held by a QPointer, and the last check accepts either
    // a deleted or a hidden window.
    QPointer<QWidget> guide = form->form3();
    ASSERT_TRUE(guide && guide->isVisible());
    guide->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(guide));
    QTest::keyClick(guide->focusWidget() ? guide->focusWidget() : guide.data(), Qt::Key_Escape);
    EXPECT_TRUE(guide.isNull() || !guide->isVisible());
}

TEST_F(KeysAndMenusTest, EscapeGivesUpAGestureInProgress) {
    QWidget* sheet = form->sheet();
    // A segment: the rubber band follows the cursor until Escape brings the sheet back.
    const QImage before = form->sheet()->image().copy();
    form->option(3)->setChecked(true);
    const QString secondX = text(19), secondY = text(27);
    mousePress(sheet, QPoint(100, 100));
    mouseMove(sheet, QPoint(300, 250));
    // Proves that the band was drawn; otherwise the comparison after Escape would pass with
    // nothing to take back.
    ASSERT_FALSE(sameImage(form->sheet()->image(), before));
    QTest::keyClick(form->focusWidget() ? form->focusWidget() : form.get(), Qt::Key_Escape);
    EXPECT_TRUE(sameImage(form->sheet()->image(), before));
    // The rest of the gesture is passed by: no band, no second point, the action still chosen.
    mouseMove(sheet, QPoint(400, 300));
    mouseRelease(sheet, QPoint(400, 300));
    EXPECT_TRUE(sameImage(form->sheet()->image(), before));
    EXPECT_EQ(text(19), secondX);
    EXPECT_EQ(text(27), secondY);
    EXPECT_TRUE(form->option(3)->isChecked());
    EXPECT_TRUE(dialogs.messages.empty());
    // The next gesture draws as ever.
    leftDrag(sheet, {QPoint(100, 100), QPoint(300, 250)});
    EXPECT_FALSE(sameImage(form->sheet()->image(), before));
    // A finished gesture hands the choice back to option 1, unlike the abandoned one above, which
    // left option 3 chosen.
    EXPECT_TRUE(form->option(1)->isChecked());
    // Escape with no gesture changes nothing.
    const QImage drawn = form->sheet()->image().copy();
    QTest::keyClick(form->focusWidget() ? form->focusWidget() : form.get(), Qt::Key_Escape);
    EXPECT_TRUE(sameImage(form->sheet()->image(), drawn));
}

}  // namespace
}  // namespace vemora::test
