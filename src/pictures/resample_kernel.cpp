#include "pictures/resample_kernel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "platform/failure.h"
#include "platform/image_buffer.h"

namespace vemora {

namespace {

// Below this many output pixels a second thread costs more than it saves.
constexpr std::int64_t kParallelPixels = 1 << 18;

struct Columns {
    std::vector<std::int32_t> x0, x1;  // source columns, clamped to the last one
    std::vector<float> fx;
    std::int64_t drawsPerRow = 0;
};

// Per output row and channel, the two blend terms for every byte value:
// near[c] = p * c * (1 - fy) / 100 and far[c] = p * c * fy / 100, in 64-bit reals, formed left
// to right exactly as the per-pixel formula forms them, so that a lookup gives the same bits.
struct RowTerms {
    double near[3][256];
    double far[3][256];
};

void fillTerms(RowTerms& terms, float fy, const std::int16_t percent[3]) {
    const double keep = 1.0 - double(fy), take = double(fy);
    for (int ch = 0; ch < 3; ++ch) {
        const double p = percent[ch];
        for (int c = 0; c < 256; ++c) {
            terms.near[ch][c] = p * double(c) * keep / 100.0;
            terms.far[ch][c] = p * double(c) * take / 100.0;
        }
    }
}

struct Job {
    const QImage* source;
    QImage* output;
    const Columns* columns;
    const ResampleSettings* settings;
    float stepY;
};

struct RowFailure {
    std::int32_t row;
};

// Output row I (from the bottom) into its scan line; the generator is where a single pass would
// be at the start of the row and ends where it would be at its end.
void computeRow(const Job& job, std::int32_t I, RandomGenerator& random, RowTerms& terms) {
    const QImage& src = *job.source;
    const std::int32_t h = src.height();
    const float sy = float(double(job.stepY) * double(I));
    const double y0 = std::floor(double(sy));
    const float fy = float(double(sy) - y0);
    const std::int32_t row0 = std::int32_t(y0), row1 = row0 + 1;
    if (row0 < 0 || row1 >= h) throw RowFailure{I};  // a row beyond the last one is refused
    // Rows count from the bottom; scan lines from the top.
    const auto* lower = reinterpret_cast<const QRgb*>(src.constScanLine(h - 1 - row0));
    const auto* upper = reinterpret_cast<const QRgb*>(src.constScanLine(h - 1 - row1));
    auto* out = reinterpret_cast<QRgb*>(job.output->scanLine(job.output->height() - 1 - I));
    const ResampleSettings& s = *job.settings;
    const std::int16_t percent[3] = {s.percentB, s.percentG, s.percentR};
    fillTerms(terms, fy, percent);
    const Columns& cols = *job.columns;
    const double noise = s.noisePercent;
    const bool noisy = s.noisePercent != 0.0f;
    for (std::int32_t J = 0; J < s.picW; ++J) {
        const QRgb p00 = lower[cols.x0[J]], p10 = lower[cols.x1[J]];
        const QRgb p01 = upper[cols.x0[J]], p11 = upper[cols.x1[J]];
        const float fx = cols.fx[J];
        const double keepX = 1.0 - double(fx), takeX = double(fx);
        int value[3];
        for (int ch = 0; ch < 3; ++ch) {  // blue, green, red
            const int shift = 8 * ch;
            const float a =
                float(terms.near[ch][(p00 >> shift) & 0xff] + terms.far[ch][(p01 >> shift) & 0xff]);
            const float b =
                float(terms.near[ch][(p10 >> shift) & 0xff] + terms.far[ch][(p11 >> shift) & 0xff]);
            double v = keepX * double(a) + takeX * double(b);
            // Without noise the factor is exactly 1 whatever is drawn; the generator is then
            // advanced past the whole picture at the end instead of draw by draw.
            if (noisy) v *= (noise - 2.0 * noise * double(random.next(fx))) / 100.0 + 1.0;
            // The rounding mode is to nearest, ties to even: one instruction, unlike nearbyint.
            const long rounded = std::lrint(v);
            if (rounded < 0) throw RowFailure{I};  // no byte holds a value below 0
            value[ch] = rounded > 255 ? 255 : int(rounded);
        }
        out[J] = qRgb(value[2], value[1], value[0]);
    }
}

Columns makeColumns(std::int32_t w, std::int32_t picW, float stepX) {
    Columns cols;
    cols.x0.resize(std::size_t(picW));
    cols.x1.resize(std::size_t(picW));
    cols.fx.resize(std::size_t(picW));
    for (std::int32_t J = 0; J < picW; ++J) {
        const float sx = float(double(stepX) * double(J));
        const double x0 = std::floor(double(sx));
        cols.fx[std::size_t(J)] = float(double(sx) - x0);
        // Positions in the padding of a row, or beyond it, repeat the last column.
        cols.x0[std::size_t(J)] = std::int32_t(std::min(x0, double(w - 1)));
        cols.x1[std::size_t(J)] = std::int32_t(std::min(x0 + 1, double(w - 1)));
        if (cols.fx[std::size_t(J)] > 0.0f) cols.drawsPerRow += 3;
    }
    return cols;
}

// Rows [first, last) in order; stops at the first failing row and reports it. done counts the
// rows finished.
std::int32_t computeRows(const Job& job, std::int32_t first, std::int32_t last,
                         RandomGenerator& random, const std::atomic<std::int32_t>& stopBefore,
                         const std::function<void(std::int32_t)>* afterRow, std::int32_t& done) {
    auto terms = std::make_unique<RowTerms>();
    for (std::int32_t I = first; I < last; ++I) {
        if (I >= stopBefore.load(std::memory_order_relaxed)) return -1;
        try {
            computeRow(job, I, random, *terms);
        } catch (const RowFailure& failure) {
            return failure.row;
        }
        done = I + 1;
        if (afterRow) (*afterRow)(I);
    }
    return -1;
}

}  // namespace

std::int32_t dibStride(std::int32_t width) {
    const std::int64_t bytes = (3 * std::int64_t(width) + 3) & ~std::int64_t(3);
    if (bytes > std::numeric_limits<std::int32_t>::max() || bytes < 0)
        throw Failure(QStringLiteral("row too long"));
    return std::int32_t(bytes);
}

float resampleStepX(std::int32_t sourceWidth, std::int32_t picW) {
    return float((double(dibStride(sourceWidth)) - 1.0) / 3.0 / double(picW));
}

float resampleStepY(std::int32_t sourceHeight, std::int32_t picH) {
    return float((double(sourceHeight) - 1.0) / double(picH));
}

QImage resampleImage(const QImage& source, const ResampleSettings& settings,
                     RandomGenerator& random, const std::function<void(std::int32_t)>& afterRow) {
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        throw Failure(QStringLiteral("no picture to resample"));
    if (settings.picW <= 0 || settings.picH <= 0)
        throw Failure(QStringLiteral("target size must be positive"));
    const QImage src = source.format() == QImage::Format_RGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
    const std::int32_t w = src.width(), h = src.height();
    const float stepX = resampleStepX(w, settings.picW);
    const float stepY = resampleStepY(h, settings.picH);
    const Columns columns = makeColumns(w, settings.picW, stepX);
    QImage output = allocateImage(settings.picW, settings.picH);
    const Job job{&src, &output, &columns, &settings, stepY};

    const std::int32_t picH = settings.picH;
    const RandomGenerator start = random;
    const bool parallel = std::int64_t(settings.picW) * picH >= kParallelPixels && picH >= 2 &&
                          std::thread::hardware_concurrency() > 1;
    const std::int32_t middle = parallel ? picH / 2 : picH;
    std::atomic<std::int32_t> stopBefore{picH};
    std::int32_t upperFailure = -1, upperDone = middle, lowerDone = 0;
    std::thread worker;
    if (parallel) {
        worker = std::thread([&] {
            RandomGenerator upper = start;
            upper.skip(std::uint64_t(middle) * std::uint64_t(columns.drawsPerRow));
            upperFailure = computeRows(job, middle, picH, upper, stopBefore, nullptr, upperDone);
        });
    }
    RandomGenerator lower = start;
    std::int32_t lowerFailure = -1;
    try {
        lowerFailure = computeRows(job, 0, middle, lower, stopBefore, &afterRow, lowerDone);
    } catch (...) {
        // The caller's own work after a row failed: stop the other half and pass it on, the
        // generator standing after the rows done.
        stopBefore.store(0);
        if (worker.joinable()) worker.join();
        random = start;
        random.skip(std::uint64_t(lowerDone) * std::uint64_t(columns.drawsPerRow));
        throw;
    }
    if (lowerFailure >= 0) stopBefore.store(lowerFailure);
    if (worker.joinable()) worker.join();

    std::int32_t failedRow = lowerFailure;
    if (failedRow < 0 && upperFailure >= 0) failedRow = upperFailure;
    const std::int32_t rowsDone = failedRow >= 0 ? failedRow : picH;
    for (std::int32_t I = middle; I < rowsDone; ++I) afterRow(I);
    // The generator ends where the single pass would: after all rows, or inside the failing one.
    random = start;
    random.skip(std::uint64_t(rowsDone) * std::uint64_t(columns.drawsPerRow));
    if (failedRow >= 0) {
        auto terms = std::make_unique<RowTerms>();
        try {
            computeRow(job, failedRow, random, *terms);
        } catch (const RowFailure&) {
        }
        throw Failure(QStringLiteral("resampling failed at row %1").arg(failedRow));
    }
    return output;
}

}  // namespace vemora
