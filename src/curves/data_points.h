#pragma once

namespace vemora {

class MainWindow;

// "Загрузить точки из файла": reads the reading parameters (values per record, positions of X
// and Y) and the sheet parameters, asks for a data file and draws one point per record at the
// two chosen values divided by 1000. Takes no undo snapshot.
void loadDataPoints(MainWindow& form);

// The lines before the first record of a data file.
inline constexpr int kDataFileHeaderLines = 6;

// The filter of the data-file dialog.
inline constexpr const char* kDataFileFilter = "TXT Files (*.txt)|*.txt|";

}  // namespace vemora
