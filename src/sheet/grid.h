#pragma once

#include <cstdint>
#include <vector>

namespace vemora {

class MainWindow;

// Offsets (whole cm from the plot area's lower-left corner) of the grid lines in one direction:
// 0, step, 2*step, ... while the offset does not pass bound (counting downward for a negative
// step). A step of 0 gives no lines at all. Only offsets within [visibleLow, visibleHigh] are
// returned: lines far outside the sheet draw nothing and would only cost time.
std::vector<std::int64_t> gridOffsets(std::int32_t bound, std::int32_t step, double visibleLow,
                                      double visibleHigh);

// The value printed at a grid line: v truncated to thousandths.
double trunc3(double value);

// The light grey of the grid lines.
constexpr int kGridGrey = 200;

// Draws the grid (and, with Check1, its numbers) on the sheet from the current parameters,
// then hands the dialog colour back to the pens and the swatch.
void drawGrid(MainWindow& form);

}  // namespace vemora
