#pragma once

namespace vemora {

class MainWindow;

// "Оцифровка": while it is on, each left click on the sheet adds the world point under the
// cursor to the digitized list, marked over the sheet and counted in the status line; Backspace
// takes the last point back and Escape ends it. The mouse gestures do not run meanwhile.
// Turning it on again adds to the same list.
void setDigitizing(MainWindow& form, bool on);
bool isDigitizing(MainWindow& form);

// "Сохранить точки…": the digitized list as a data file that "Загрузить точки из файла" reads
// back, or, when the name ends in .csv, as a table for spreadsheets.
void saveDigitizedPoints(MainWindow& form);

// "Очистить точки оцифровки".
void clearDigitizedPoints(MainWindow& form);

// The filter of the save dialog: the data file first, then the table.
inline constexpr const char* kPointsFilter = "Файлы TXT (*.txt)|*.txt|Файлы CSV (*.csv)|*.csv|";

}  // namespace vemora
