#pragma once

namespace vemora {

class Form1;

// The line width (HScroll1, pixels) and the point diameter (HScroll2, hundredths of a cm),
// each with its preview.
void applyPenWidth(Form1& form);
void applyPointDiameter(Form1& form);

}  // namespace vemora
