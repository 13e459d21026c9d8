#pragma once

namespace vemora {

class MainWindow;

// The sheet outside the program at its true size, each a menu entry of "Файл". A cancelled
// dialog ends the action without a message.

// "Экспорт в PNG…": the sheet as a PNG file carrying the sheet's pixels per metre.
void exportPngAction(MainWindow& form);
// "Экспорт в PDF…": a one-page PDF file whose page is the sheet, picW / kX by picH / kY cm.
void exportPdfAction(MainWindow& form);
// "Печать…": the sheet at 100 % over as many pages as it needs; the user is told before a
// sheet larger than the printable area goes to several pages.
void printAction(MainWindow& form);

inline constexpr const char* kPngFilter = "Файлы PNG (*.png)|*.png|";
inline constexpr const char* kPdfFilter = "Файлы PDF (*.pdf)|*.pdf|";

}  // namespace vemora
