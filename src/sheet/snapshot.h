#pragma once

namespace vemora {

class Form1;

// The one level of undo: the snapshot window's picture holds a copy of the sheet's image.
void takeSnapshot(Form1& form);
void undo(Form1& form);

// "Отменить действие".
void undoAction(Form1& form);

}  // namespace vemora
