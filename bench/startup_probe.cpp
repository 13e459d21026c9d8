// Starts the program as main.cpp does, with a screen of 1024 x 768 pixels and 320 x 240 mm, and
// ends the process when the start-up message comes: the window and its first sheet are shown.

#include <QApplication>
#include <cstdlib>

#include "app/form1.h"
#include "platform/app_look.h"

namespace {

class EndAtMessage : public vemora::Dialogs {
public:
    int messageBox(const QString&, int, const QString&) override { std::_Exit(0); }
    std::optional<QString> chooseFile(const vemora::FileDialogRequest&) override { return {}; }
    std::optional<QColor> chooseColor(const QColor&) override { return {}; }
    std::optional<QFont> chooseFont(const QFont&) override { return {}; }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vemora::applyProgramLook(app);
    EndAtMessage dialogs;
    vemora::Form1 form(vemora::Services{dialogs, {1024, 768, 320, 240}, QString()});
    form.load();
    return 1;  // not reached: the start-up always ends with its message
}
