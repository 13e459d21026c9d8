#pragma once

namespace vemora {

class MainWindow;

// "Проверить отступы": the frame of the plot area and the line of Y = 0, as the parameter boxes
// describe them now, drawn over the sheet after an undo snapshot.
void checkMargins(MainWindow& form);

}  // namespace vemora
