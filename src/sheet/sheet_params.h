#pragma once

namespace vemora {

class Form1;

// Reads the twelve parameter boxes into the shared record, in a fixed order; a box that is not
// a number fails there, the boxes before it keeping their new values.
void readSheetParams(Form1& form);

}  // namespace vemora
