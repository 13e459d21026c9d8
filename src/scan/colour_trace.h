#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <optional>
#include <vector>

namespace vemora {

struct TraceOptions {
    double colourDistance = 60;  // how far in RGB a pixel may lie from the clicked colour
    double stepPx = 1;           // the least distance between two points kept, pixels
    double gapPx = 0;            // the widest gap in the curve bridged, pixels
};

enum class TraceProblem {
    OffPicture,  // the click lies outside the picture
    Background,  // the clicked colour fills most of the square around it: the click missed the line
    NotFound,    // no pixel of the clicked colour continues the click into a neighbouring column
};

struct TraceOutcome {
    // Left to right, one a pixel column at most: the column and the centre of the run of the
    // curve's colour in it, in pixels (a press on pixel (c, r) is at (c, r)).
    std::vector<QPointF> points;
    std::optional<TraceProblem> problem;
};

// Follows the curve of the clicked pixel's colour across the picture, each way from the click:
// in each column the run of pixels of that colour that continues the trace (touching the run
// before, else the one nearest to where the curve heads), bridging gaps of up to gapPx columns
// where a grid line or another curve crosses, then thinned to points stepPx apart along the
// curve. Only rows near the trace are looked at.
TraceOutcome traceCurve(const QImage& picture, QPoint click, const TraceOptions& options);

}  // namespace vemora
