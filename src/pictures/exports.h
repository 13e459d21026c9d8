#pragma once

#include <QRect>
#include <QString>

class QPainter;

namespace vemora {

class MainWindow;

// The sheet drawn outside the window at its true size (picW / kX by picH / kY cm) from what
// made it rather than from its pixels, so that lines and text stay sharp at any density.
class SheetOutput {
public:
    virtual ~SheetOutput() = default;
    // A PNG file of the sheet at this many dots per inch, the density in its pHYs chunk.
    virtual void writePng(const QString& fileName, double dotsPerInch) = 0;
    // A one-page PDF file whose page is the sheet; an SVG file of the sheet's size in mm.
    virtual void writePdf(const QString& fileName) = 0;
    virtual void writeSvg(const QString& fileName) = 0;
    // Paints part of the sheet (in its pixels) through a painter whose transform maps the
    // sheet's pixels onto its device.
    virtual void paint(QPainter& painter, const QRect& part) = 0;
};

// The sheet outside the program at its true size, each a menu entry of "Файл". A cancelled
// dialog ends the action without a message.

// "Экспорт в PNG…": asks the density first (300 dpi proposed the first time, the last choice
// after that), then the file: a PNG of the sheet at that density carrying it in its pHYs chunk;
// a density of 0 gives the sheet's own pixels with the sheet's pixels per metre.
void exportPngAction(MainWindow& form, SheetOutput& output);
// "Экспорт в PDF…": a one-page PDF file whose page is the sheet, picW / kX by picH / kY cm.
void exportPdfAction(MainWindow& form, SheetOutput& output);
// "Экспорт в SVG…": an SVG picture of the sheet, its width and height in millimetres.
void exportSvgAction(MainWindow& form, SheetOutput& output);
// "Печать…": the sheet at 100 % over as many pages as it needs, at the printer's resolution;
// the user is told before a sheet larger than the printable area goes to several pages.
void printAction(MainWindow& form, SheetOutput& output);

inline constexpr const char* kPngFilter = "Файлы PNG (*.png)|*.png|";
inline constexpr const char* kPdfFilter = "Файлы PDF (*.pdf)|*.pdf|";
inline constexpr const char* kSvgFilter = "Файлы SVG (*.svg)|*.svg|";

}  // namespace vemora
