// How well a scan reads through the calibration: for a synthetic scan of a known function (made
// by scripts/scan-accuracy with gnuplot and ImageMagick), the error of every digitized value in
// pixels' worth along its axis,
//  - with the four calibration clicks on their true pixels,
//  - over trials whose clicks are off by up to one pixel each way at random,
//  - through the calibration map and through the sheet parameters alone (the linear calibration
//    along the pixel grid), for comparison,
// and the distance of the points traced by colour from their curve's centre line.
//
//   vemora_scan_accuracy IMAGE key=value...
// keys: plot=L,T,R,B (the plot area of the straight graph, image coordinates: pixel (c, r)
// covers [c, c + 1) x [r, r + 1)); x=low,high[,log]; y=low,high[,log]; affine=a,b,c,d,e,f (what
// turned the straight graph: x' = a x + b y + c, y' = d x + e y + f); xticks=X1,X2 and
// yticks=Y1,Y2 (the outermost labelled ticks, where the calibration clicks go); curve=NAME
// (linear, exp, power, second) and, for tracing, colour-checked against other=NAME; trials=N;
// trace=1.
// Prints name=value lines.

#include <QCoreApplication>
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "scan/calibration_map.h"
#include "scan/colour_trace.h"

namespace {

using vemora::CalibrationPoint;
using vemora::ScanCalibration;

std::vector<double> numbers(const std::string& text) {
    std::vector<double> out;
    for (const QString& part : QString::fromStdString(text).split(QLatin1Char(',')))
        out.push_back(part == QLatin1String("log") ? NAN : part.toDouble());
    return out;
}

// The known functions of the synthetic scans.
const std::map<std::string, std::function<double(double)>> kCurves{
    {"linear", [](double X) { return 1.5 + std::sin(X) + X / 8; }},
    {"second", [](double X) { return 0.3 + 0.35 * X; }},
    {"exp", [](double X) { return std::exp(X / 2); }},
    {"power", [](double X) { return 3 * std::pow(X, 1.5); }},
    {"power2", [](double X) { return 40 * std::sqrt(X); }},
};

struct Axis {
    double low = 0, high = 1;
    bool log = false;
    double scale(double v) const { return log ? std::log10(v) : v; }
    double share(double v) const { return (scale(v) - scale(low)) / (scale(high) - scale(low)); }
};

struct Geometry {
    double left = 0, top = 0, right = 0, bottom = 0;
    Axis x, y;
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;

    // Where a world point lies on the turned scan (image coordinates).
    QPointF place(double X, double Y) const {
        const double sx = left + x.share(X) * (right - left);
        const double sy = bottom - y.share(Y) * (bottom - top);
        return QPointF(a * sx + b * sy + c, d * sx + e * sy + f);
    }
    // World units of scale a pixel along each axis (as the plot is drawn: the turn and shear keep
    // lengths along the axes).
    double xPerPixel() const { return (x.scale(x.high) - x.scale(x.low)) / (right - left); }
    double yPerPixel() const { return (y.scale(y.high) - y.scale(y.low)) / (bottom - top); }
};

// The pixel a click on a place takes: the one that holds it.
QPointF pixelOf(QPointF place) {
    return QPointF(std::floor(place.x()), std::floor(place.y()));
}

struct Errors {
    std::vector<double> px;  // per value, pixels' worth along its axis
    double max() const { return px.empty() ? 0 : *std::max_element(px.begin(), px.end()); }
    double share(double within) const {
        return double(std::count_if(px.begin(), px.end(), [&](double e) { return e <= within; })) /
               double(px.size());
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the picture readers are plugins
    if (argc < 2) {
        std::fprintf(stderr, "usage: vemora_scan_accuracy IMAGE key=value...\n");
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    std::map<std::string, std::string> args;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        args[arg.substr(0, eq)] = arg.substr(eq + 1);
    }
    Geometry g;
    const auto plot = numbers(args["plot"]);
    g.left = plot[0], g.top = plot[1], g.right = plot[2], g.bottom = plot[3];
    const auto xs = numbers(args["x"]), ys = numbers(args["y"]);
    g.x = Axis{xs[0], xs[1], xs.size() > 2};
    g.y = Axis{ys[0], ys[1], ys.size() > 2};
    if (args.count("affine")) {
        const auto m = numbers(args["affine"]);
        g.a = m[0], g.b = m[1], g.c = m[2], g.d = m[3], g.e = m[4], g.f = m[5];
    }
    const auto xTicks = numbers(args["xticks"]), yTicks = numbers(args["yticks"]);
    const auto curve = kCurves.at(args["curve"]);
    const int trials = args.count("trials") ? std::stoi(args["trials"]) : 1000;

    // Points of the curve inside the plot, evenly along X (in its scale).
    std::vector<QPointF> truths;
    for (int i = 1; i < 60; ++i) {
        const double s = g.x.scale(g.x.low) + (g.x.scale(g.x.high) - g.x.scale(g.x.low)) * i / 60;
        const double X = g.x.log ? std::pow(10.0, s) : s, Y = curve(X);
        if (g.y.log && !(Y > 0)) continue;
        if (g.y.share(Y) < 0.02 || g.y.share(Y) > 0.98) continue;
        truths.emplace_back(X, Y);
    }

    // The four clicks on the outermost labelled ticks, each moved by (dx, dy) pixels.
    const auto calibration = [&](const std::array<QPoint, 4>& off) {
        ScanCalibration c;
        c.logX = g.x.log;
        c.logY = g.y.log;
        const QPointF places[4] = {g.place(xTicks[0], g.y.low), g.place(xTicks[1], g.y.low),
                                   g.place(g.x.low, yTicks[0]), g.place(g.x.low, yTicks[1])};
        const double values[4] = {xTicks[0], xTicks[1], yTicks[0], yTicks[1]};
        for (int i = 0; i < 4; ++i) {
            const QPointF p = pixelOf(places[i]) + QPointF(off[std::size_t(i)]);
            (i < 2 ? c.xPoints : c.yPoints).push_back({p.x(), p.y(), values[i]});
        }
        return c;
    };
    // The errors of every point digitized on its true pixel: through the map, and through the
    // linear calibration along the pixel grid (X from columns, Y from rows).
    const auto measure = [&](const ScanCalibration& c, Errors& mapped, Errors& linear) {
        const auto outcome = vemora::calibrationMap(c);
        if (!outcome.map) return false;
        const auto& X = c.xPoints;
        const auto& Y = c.yPoints;
        const double xs0 = g.x.scale(X[0].value), xs1 = g.x.scale(X[1].value);
        const double ys0 = g.y.scale(Y[0].value), ys1 = g.y.scale(Y[1].value);
        for (const QPointF& t : truths) {
            const QPointF pixel = pixelOf(g.place(t.x(), t.y()));
            const QPointF scale = outcome.map->scaleAt(pixel);
            mapped.px.push_back(std::abs(scale.x() - g.x.scale(t.x())) / g.xPerPixel());
            mapped.px.push_back(std::abs(scale.y() - g.y.scale(t.y())) / g.yPerPixel());
            const double lx =
                xs0 + (pixel.x() - X[0].column) * (xs1 - xs0) / (X[1].column - X[0].column);
            const double ly = ys0 + (pixel.y() - Y[0].row) * (ys1 - ys0) / (Y[1].row - Y[0].row);
            linear.px.push_back(std::abs(lx - g.x.scale(t.x())) / g.xPerPixel());
            linear.px.push_back(std::abs(ly - g.y.scale(t.y())) / g.yPerPixel());
        }
        return true;
    };

    Errors exactMap, exactLinear;
    if (!measure(calibration({}), exactMap, exactLinear)) {
        std::printf("error=the true clicks give no calibration\n");
        return 1;
    }
    std::printf("points=%zu\n", truths.size());
    std::printf("true_clicks_map_max_px=%.3f\n", exactMap.max());
    std::printf("true_clicks_linear_max_px=%.3f\n", exactLinear.max());

    std::mt19937 random(20);
    std::uniform_int_distribution<int> off(-1, 1);
    Errors trialsMap, trialsLinear;
    for (int t = 0; t < trials; ++t) {
        std::array<QPoint, 4> moved;
        for (QPoint& p : moved) p = QPoint(off(random), off(random));
        measure(calibration(moved), trialsMap, trialsLinear);
    }
    std::printf("trials=%d\n", trials);
    std::printf("trials_map_within_2px=%.4f\n", trialsMap.share(2));
    std::printf("trials_map_max_px=%.3f\n", trialsMap.max());
    std::printf("trials_linear_within_2px=%.4f\n", trialsLinear.share(2));
    std::printf("trials_linear_max_px=%.3f\n", trialsLinear.max());

    if (args.count("trace")) {
        // The centre lines of the curve and of the other one, densely, on the turned scan.
        const auto centreLine = [&](const std::function<double(double)>& f) {
            std::vector<QPointF> line;
            for (int i = 0; i <= 20000; ++i) {
                const double s =
                    g.x.scale(g.x.low) + (g.x.scale(g.x.high) - g.x.scale(g.x.low)) * i / 20000;
                const double X = g.x.log ? std::pow(10.0, s) : s, Y = f(X);
                if ((g.y.log && !(Y > 0)) || g.y.share(Y) < -0.01 || g.y.share(Y) > 1.01) continue;
                line.push_back(g.place(X, Y));
            }
            return line;
        };
        const auto distance = [](const std::vector<QPointF>& line, QPointF p) {
            double best = INFINITY;
            for (const QPointF& q : line)
                best = std::min(best, std::hypot(q.x() - p.x(), q.y() - p.y()));
            return best;
        };
        const std::vector<QPointF> own = centreLine(curve);
        const std::vector<QPointF> other =
            args.count("other") ? centreLine(kCurves.at(args["other"])) : std::vector<QPointF>{};
        const QPointF start = truths[truths.size() / 2];
        const QPoint click = pixelOf(g.place(start.x(), start.y())).toPoint();
        const double pxPerMm = 3.2;  // a picture loaded on a screen of 32 pixels per cm
        const vemora::TraceOutcome traced =
            vemora::traceCurve(image, click, vemora::TraceOptions{60, 1, 2 * pxPerMm});
        if (traced.problem) {
            std::printf("trace_problem=%d\n", int(*traced.problem));
        } else {
            Errors off;
            int nearerOther = 0;
            for (const QPointF& p : traced.points) {
                // A traced point stands for the centre of its pixel.
                const QPointF centre = p + QPointF(0.5, 0.5);
                off.px.push_back(distance(own, centre));
                if (args.count("show") && off.px.back() > 1)
                    std::printf("off_point=%.1f,%.1f,%.2f\n", p.x(), p.y(), off.px.back());
                if (!other.empty() && distance(other, centre) < off.px.back()) ++nearerOther;
            }
            std::printf("trace_points=%zu\n", traced.points.size());
            std::printf("trace_within_1px=%.4f\n", off.share(1));
            std::printf("trace_max_px=%.3f\n", off.max());
            std::printf("trace_nearer_other_curve=%d\n", nearerOther);
            std::printf("trace_first_share=%.4f\n", (traced.points.front().x() - own.front().x()) /
                                                        (own.back().x() - own.front().x()));
            std::printf("trace_last_share=%.4f\n", (traced.points.back().x() - own.front().x()) /
                                                       (own.back().x() - own.front().x()));
        }
    }
    return 0;
}
