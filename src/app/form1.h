#pragma once

#include <QPointer>

#include "about/form3.h"
#include "sheet/main_window.h"

class QLabel;
class QMenu;
class QMenuBar;

namespace vemora {

// The main window: a menu bar, the designed client area (the sheet area with the sheet and its
// scroll bars, and the parameter panel) and a status line. It builds every control from the
// layout tables and connects every control event and menu entry to its action; the actions
// themselves live beside the subsystem they belong to.
class Form1 : public MainWindow {
    Q_OBJECT
public:
    explicit Form1(const Services& services, QWidget* parent = nullptr);
    ~Form1() override;

    void load();  // the start-up sequence, ending with the start-up message

    Form3* form3() const { return form3_; }  // null while not loaded
    QWidget* clientArea() const { return client_; }
    QMenuBar* menuBar() const { return menuBar_; }
    QLabel* statusLine() const { return lblCursor_; }

    // The buttons About and Exit.
    void showAbout();
    void exitProgram();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void buildServiceMenu(QMenu* menu);
    void connectEvents();
    void scrollSheet();

    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QLabel* lblCursor_ = nullptr;
    QPointer<Form3> form3_;
};

}  // namespace vemora
