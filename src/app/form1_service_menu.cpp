#include <QAction>
#include <QMenu>

#include "app/form1.h"
#include "curves/digitizing.h"
#include "curves/fit_action.h"
#include "sheet/calibration_mode.h"

namespace vemora {

namespace {

QAction* addMenuAction(Form1* window, QMenu* menu, const char* name, const QString& text) {
    auto* action = new QAction(text, window);
    action->setObjectName(QString::fromLatin1(name));
    menu->addAction(action);
    window->addAction(action);
    return action;
}

}  // namespace

// "Сервис": from a scanned graph to numbers and back.
void Form1::buildServiceMenu(QMenu* menu) {
    QAction* calibrate =
        addMenuAction(this, menu, "actCalibrate", QStringLiteral("Калибровка по точкам…"));
    connect(calibrate, &QAction::triggered, this, [this] { startCalibration(*this); });

    QAction* digitize = addMenuAction(this, menu, "actDigitize", QStringLiteral("Оцифровка"));
    digitize->setCheckable(true);
    connect(digitize, &QAction::triggered, this, [this](bool on) { setDigitizing(*this, on); });
    // The tick follows the mode, which also ends by Escape or when a calibration starts.
    connect(&sheetModes(), &SheetModes::changed, digitize,
            [this, digitize] { digitize->setChecked(isDigitizing(*this)); });

    QAction* save = addMenuAction(this, menu, "actSavePoints", QStringLiteral("Сохранить точки…"));
    connect(save, &QAction::triggered, this, [this] { saveDigitizedPoints(*this); });
    QAction* clear =
        addMenuAction(this, menu, "actClearPoints", QStringLiteral("Очистить точки оцифровки"));
    connect(clear, &QAction::triggered, this, [this] { clearDigitizedPoints(*this); });

    menu->addSeparator();
    QAction* fit = addMenuAction(this, menu, "actFit", QStringLiteral("Подобрать кривую…"));
    connect(fit, &QAction::triggered, this, [this] { fitCurveAction(*this); });
}

}  // namespace vemora
