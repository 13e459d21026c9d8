#pragma once

namespace vemora {

class Form1;

// The click handlers of the action options "отрезок", "надпись", "круг", "квадрат", "стереть"
// (they read the coordinate boxes in both modes and draw in coordinate mode) and "залить"
// (coordinate mode only).
void segmentOptionClicked(Form1& form);
void textOptionClicked(Form1& form);
void circleOptionClicked(Form1& form);
void squareOptionClicked(Form1& form);
void eraseOptionClicked(Form1& form);
void fillOptionClicked(Form1& form);

}  // namespace vemora
