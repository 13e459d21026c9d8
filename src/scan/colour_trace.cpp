#include "scan/colour_trace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

namespace vemora {

namespace {

// A vertical run of pixels of the curve's colour in one column, rows top..bottom.
struct Run {
    int top = 0, bottom = 0;
    double centre() const { return (top + bottom) / 2.0; }
    int length() const { return bottom - top + 1; }
};

// A colour that fills most of the square around the click is the background, not a line: a
// line even 8 pixels wide fills about half of it.
constexpr int kBackgroundSquare = 15;
constexpr double kBackgroundShare = 0.6;
// Recent points that set the direction in which the curve heads.
constexpr int kSlopeColumns = 4;

class ColourColumns {
public:
    ColourColumns(const QImage& image, QRgb colour, double distance, int crossing)
        : image_(image),
          red_(qRed(colour)),
          green_(qGreen(colour)),
          blue_(qBlue(colour)),
          distance_(distance),
          limit_(int(std::floor(distance * distance))),
          crossing_(crossing) {}

    // The background is the commonest colour around the click that is not the curve's (its
    // channels taken in steps of 16, the mean of the commonest step: a scan's background is
    // never one exact colour).
    void takeBackgroundAround(QPoint centre) {
        const QRect square = squareAround(centre);
        std::map<int, std::array<long, 4>> bins;  // sums of red, green, blue, and the count
        for (int row = square.top(); row <= square.bottom(); ++row)
            for (int column = square.left(); column <= square.right(); ++column) {
                if (matches(column, row)) continue;
                const QRgb p = pixel(column, row);
                auto& bin = bins[(qRed(p) >> 4) << 8 | (qGreen(p) >> 4) << 4 | qBlue(p) >> 4];
                bin[0] += qRed(p), bin[1] += qGreen(p), bin[2] += qBlue(p), ++bin[3];
            }
        const std::array<long, 4>* commonest = nullptr;
        for (const auto& [key, bin] : bins)
            if (!commonest || bin[3] > (*commonest)[3]) commonest = &bin;
        if (!commonest) return;  // the square all curve: no pixel beside it to judge by
        const auto& b = *commonest;
        background_ = {double(b[0]) / double(b[3]), double(b[1]) / double(b[3]),
                       double(b[2]) / double(b[3])};
    }

    // The pixel above or below the run is of neither the curve's colour nor the background nor a
    // blend of the two (the curve's own soft edge): another curve or a line crosses there.
    bool bordersForeign(int column, const Run& run) const {
        return (run.top > 0 && foreign(column, run.top - 1)) ||
               (run.bottom + 1 < image_.height() && foreign(column, run.bottom + 1));
    }

    QRgb pixel(int column, int row) const {
        return reinterpret_cast<const QRgb*>(image_.constScanLine(row))[column];
    }

    bool matches(int column, int row) const {
        const QRgb p = pixel(column, row);
        const int r = qRed(p) - red_, g = qGreen(p) - green_, b = qBlue(p) - blue_;
        return r * r + g * g + b * b <= limit_;
    }

    QRect squareAround(QPoint centre) const {
        return QRect(0, 0, kBackgroundSquare, kBackgroundSquare)
            .translated(centre - QPoint(kBackgroundSquare / 2, kBackgroundSquare / 2))
            .intersected(image_.rect());
    }

    bool fillsSquareAround(QPoint centre) const {
        const QRect square = squareAround(centre);
        int count = 0;
        for (int row = square.top(); row <= square.bottom(); ++row)
            for (int column = square.left(); column <= square.right(); ++column)
                count += matches(column, row) ? 1 : 0;
        return count > kBackgroundShare * square.width() * square.height();
    }

    // The run through a pixel of the colour, taken across a line of another colour that crosses
    // it (up to `crossing` rows of other pixels with the colour beyond them): a grid line drawn
    // over the curve leaves the run's centre where the curve's is.
    Run runThrough(int column, int row) const {
        Run run{row, row};
        while (int step = stepBeyond(column, run.top, -1)) run.top -= step;
        while (int step = stepBeyond(column, run.bottom, +1)) run.bottom += step;
        return run;
    }

    // The runs of the column that reach into rows from..to, each taken whole.
    void runsTouching(int column, int from, int to, std::vector<Run>& runs) const {
        runs.clear();
        from = std::max(from, 0);
        to = std::min(to, image_.height() - 1);
        for (int row = from; row <= to; ++row) {
            if (!matches(column, row)) continue;
            const Run run = runThrough(column, row);
            runs.push_back(run);
            row = run.bottom;
        }
    }

private:
    bool foreign(int column, int row) const {
        if (!background_ || matches(column, row)) return false;
        // The distance from the line of colours between the curve's and the background's.
        const QRgb p = pixel(column, row);
        const std::array<double, 3> c{double(red_), double(green_), double(blue_)};
        const std::array<double, 3> v{double(qRed(p)), double(qGreen(p)), double(qBlue(p))};
        const auto& b = *background_;
        double along = 0, length = 0;
        for (int i = 0; i < 3; ++i) {
            along += (v[i] - c[i]) * (b[i] - c[i]);
            length += (b[i] - c[i]) * (b[i] - c[i]);
        }
        const double t = length > 0 ? std::clamp(along / length, 0.0, 1.0) : 0.0;
        double off = 0;
        for (int i = 0; i < 3; ++i) {
            const double d = v[i] - (c[i] + t * (b[i] - c[i]));
            off += d * d;
        }
        return off > distance_ * distance_;
    }

    // How far the run goes on from its end row toward `direction` (0: it ends there).
    int stepBeyond(int column, int end, int direction) const {
        for (int step = 1; step <= crossing_ + 1; ++step) {
            const int row = end + direction * step;
            if (row < 0 || row >= image_.height()) return 0;
            if (matches(column, row)) return step;
        }
        return 0;
    }

    const QImage& image_;
    int red_, green_, blue_;
    double distance_;
    int limit_;
    int crossing_;
    std::optional<std::array<double, 3>> background_;
};

// The trace from the start run toward one side (step +1: right, -1: left), one point a column
// where the curve shows, in the order met.
std::vector<QPointF> traceSide(const ColourColumns& colours, int width, int startColumn, Run start,
                               int step, int widestGap) {
    std::vector<QPointF> found;
    std::vector<QPointF> recent{QPointF(startColumn, start.centre())};
    std::vector<Run> runs;
    Run last = start;
    int lastColumn = startColumn;
    for (int column = startColumn + step; column >= 0 && column < width; column += step) {
        const int distance = std::abs(column - lastColumn);
        if (distance - 1 > widestGap) break;
        // Where the curve heads, from the last few points.
        const QPointF& oldest = recent.front();
        const double slope =
            recent.size() < 2 ? 0
                              : (recent.back().y() - oldest.y()) / (recent.back().x() - oldest.x());
        const double shift = slope * (column - lastColumn);
        const double predicted = last.centre() + shift;
        // Next to the last run: the runs that touch it; past a gap, the window widens by a
        // pixel a column skipped.
        const int reach = distance;
        const int from = int(std::floor(std::min(double(last.top), last.top + shift))) - reach;
        const int to = int(std::ceil(std::max(double(last.bottom), last.bottom + shift))) + reach;
        colours.runsTouching(column, from, to, runs);
        const Run* best = nullptr;
        const double longest = 4.0 * last.length() + 2 * std::abs(shift) + 4;
        for (const Run& run : runs) {
            // A run far longer than the curve's is something crossing it (an axis, a bar).
            if (run.length() > longest) continue;
            if (!best || std::abs(run.centre() - predicted) < std::abs(best->centre() - predicted))
                best = &run;
        }
        if (!best) continue;
        last = *best;
        lastColumn = column;
        recent.emplace_back(column, last.centre());
        if (int(recent.size()) > kSlopeColumns) recent.erase(recent.begin());
        // The trace goes on through a run that another curve touches or covers in part, but its
        // centre is not the curve's there: no point. Such a run shows as a step off the way
        // the curve was heading, or as a border of a colour of its own.
        const double step = std::abs(last.centre() - predicted);
        if (step > 1 + std::abs(slope) / 2 || colours.bordersForeign(column, last)) continue;
        found.emplace_back(column, last.centre());
    }
    return found;
}

// Keeps the first point, each point at least step from the last kept one, and the last point.
std::vector<QPointF> thinned(const std::vector<QPointF>& points, double step) {
    if (points.size() < 3 || step <= 1) return points;
    std::vector<QPointF> kept{points.front()};
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const QPointF d = points[i] - kept.back();
        if (std::hypot(d.x(), d.y()) >= step) kept.push_back(points[i]);
    }
    kept.push_back(points.back());
    return kept;
}

}  // namespace

TraceOutcome traceCurve(const QImage& picture, QPoint click, const TraceOptions& options) {
    TraceOutcome outcome;
    if (!picture.rect().contains(click)) {
        outcome.problem = TraceProblem::OffPicture;
        return outcome;
    }
    const QImage image =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(QImage::Format_RGB32);
    const QRgb colour = image.pixel(click);
    // A line crossing the curve leaves a gap across it as well as along it: up to half the
    // widest gap along it (1 mm of the sheet) is taken as such a line.
    const int crossing = std::max(1, int(options.gapPx / 2));
    ColourColumns colours(image, colour, options.colourDistance, crossing);
    if (colours.fillsSquareAround(click)) {
        outcome.problem = TraceProblem::Background;
        return outcome;
    }
    colours.takeBackgroundAround(click);
    const Run start = colours.runThrough(click.x(), click.y());
    const int widestGap = int(std::floor(options.gapPx));
    std::vector<QPointF> left = traceSide(colours, image.width(), click.x(), start, -1, widestGap);
    const std::vector<QPointF> right =
        traceSide(colours, image.width(), click.x(), start, +1, widestGap);
    if (left.empty() && right.empty()) {
        outcome.problem = TraceProblem::NotFound;
        return outcome;
    }
    std::reverse(left.begin(), left.end());
    left.emplace_back(click.x(), start.centre());
    left.insert(left.end(), right.begin(), right.end());
    outcome.points = thinned(left, options.stepPx);
    return outcome;
}

}  // namespace vemora
