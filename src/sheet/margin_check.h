#pragma once

namespace vemora {

class Form1;

// "Проверить отступы": the frame of the plot area and the line of Y = 0, as the parameter boxes
// describe them now, drawn over the sheet after an undo snapshot.
void checkMargins(Form1& form);

}  // namespace vemora
