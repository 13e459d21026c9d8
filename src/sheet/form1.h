#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

#include "about/form3.h"
#include "pictures/picture_window.h"
#include "platform/common_dialog.h"
#include "platform/picture_box.h"
#include "sheet/services.h"
#include "sheet/sheet_state.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace vemora {

// The main window: the sheet area with the sheet and its scroll bars, and the parameter panel.
// It owns the shared record and the secondary windows, and connects every control event to its
// action; the actions themselves live beside the subsystem they belong to.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(const Services& services, QWidget* parent = nullptr);
    ~Form1() override;

    void load();  // the start-up sequence, ending with the start-up message

    // Shared values.
    SheetState& state() { return state_; }
    ModuleValues& module() { return module_; }
    Dialogs& dialogs() { return services_.dialogs; }
    const Services& services() const { return services_; }
    CommonDialog& cd1() { return cd1_; }

    // Controls by their number (Text1..Text40, Check1..Check9, Option1..Option17,
    // Command2..Command16, HScroll1..HScroll2, Picture1/3/4).
    QLineEdit* text(int number) const;
    QCheckBox* check(int number) const;
    QRadioButton* option(int number) const;
    QPushButton* command(int number) const;
    QScrollBar* hScroll(int number) const;
    PictureBox* picture(int number) const;
    PictureBox* sheet() const { return picMain_; }
    QWidget* picBox() const { return picBox_; }
    QScrollBar* vsbScroll() const { return vsbScroll_; }
    QScrollBar* hsbScroll() const { return hsbScroll_; }

    // The hidden snapshot window (created with the first sheet) and the fragment window
    // (created again after the user closed it).
    PictureWindow& frmCopy();
    PictureWindow& frmTemp();
    bool frmTempLoaded() const { return !frmTemp_.isNull(); }
    bool frmCopyLoaded() const { return !frmCopy_.isNull(); }
    Form3* form3() const { return form3_; }  // null while not loaded

    // The dialog colour goes to the pens of the previews and the sheet, the text colour of Text18
    // and the swatch.
    void applyDialogColor();

    // The buttons About and Exit.
    void showAbout();
    void exitProgram();

    static const QString kCaption;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectEvents();
    void scrollSheet();
    void closeSecondaryWindows();

    Services services_;
    SheetState state_;
    ModuleValues module_;
    CommonDialog cd1_;

    std::array<QLineEdit*, 41> texts_{};
    std::array<QCheckBox*, 10> checks_{};
    std::array<QRadioButton*, 18> options_{};
    std::array<QPushButton*, 17> commands_{};
    std::array<QScrollBar*, 3> hScrolls_{};
    std::array<PictureBox*, 5> pictures_{};
    QWidget* picBox_ = nullptr;
    PictureBox* picMain_ = nullptr;
    QScrollBar* vsbScroll_ = nullptr;
    QScrollBar* hsbScroll_ = nullptr;

    QPointer<PictureWindow> frmCopy_;
    QPointer<PictureWindow> frmTemp_;
    QPointer<Form3> form3_;
};

// Runs an action's body in the one trap of the program: a failure shows message (title
// "Vemora", OK) and ends the body. Returns whether the body ran to its end.
template <typename Body>
bool trap(Form1& form, const QString& message, Body&& body);

}  // namespace vemora

#include "platform/trap.h"

template <typename Body>
bool vemora::trap(Form1& form, const QString& message, Body&& body) {
    return vemora::trap(form.dialogs(), message, std::forward<Body>(body));
}
