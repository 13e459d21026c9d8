#pragma once

#include "document/sheet_scene.h"
#include "pictures/exports.h"

namespace vemora {

class MainWindow;
class SheetRecord;

// The window's sheet drawn from its document's record at the steps done: lines, marks and text
// as shapes at their places on the sheet (kX, kY pixels per cm), pictures at their own pixels.
// A record that cannot tell the sheet (a change it could not record) gives the sheet's pixels
// instead. The shapes are worked out at the first output asked for.
class RecordOutput : public SheetOutput {
public:
    RecordOutput(const SheetRecord& record, MainWindow& form);

    QImage picture(double dotsPerInch) override;
    void writePdf(const QString& fileName) override;
    void writeSvg(const QString& fileName) override;
    void paint(QPainter& painter, const QRect& part) override;

    const Scene& scene();

private:
    const SheetRecord& record_;
    MainWindow& form_;
    ScenePtr scene_;
};

// A picture of the scene at its true size (kX, kY scene pixels per cm) at dotsPerInch, smooth.
QImage renderScene(const Scene& scene, double kX, double kY, double dotsPerInch);

}  // namespace vemora
