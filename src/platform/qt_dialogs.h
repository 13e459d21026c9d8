#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "platform/dialogs.h"

namespace vemora {

// The real dialogs: Qt's message box and standard file, colour and font dialogs.
class QtDialogs : public Dialogs {
public:
    void setParentWindow(QWidget* parent) { parent_ = parent; }

    int messageBox(const QString& text, int buttons, const QString& title) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;
    std::optional<QColor> chooseColor(const QColor& current) override;
    std::optional<QFont> chooseFont(const QFont& current) override;
    std::optional<QString> askText(const QString& prompt, const QString& initial) override;

private:
    QPointer<QWidget> parent_;
};

// "Desc|pattern|Desc|pattern|" -> Qt's name filters, "Desc (pattern)". Patterns separated by
// ';' become blank-separated. An odd trailing item is ignored.
QStringList toQtNameFilters(const QString& filter);

// The suffix of a filter's first pattern ("CSV Files (*.csv)" -> "csv"); empty for "*.*" or
// none.
QString filterSuffix(const QString& qtNameFilter);

}  // namespace vemora
