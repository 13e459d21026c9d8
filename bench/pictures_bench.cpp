// Resampling a loaded picture, and saving and loading a large sheet.

#include <benchmark/benchmark.h>
#include <QDir>
#include <QTemporaryDir>

#include "pictures/resample_kernel.h"
#include "platform/picture_file.h"

namespace vemora::bench {
namespace {

QImage photoLike(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 7 + y * 3) & 255, (x ^ y) & 255, (x * y / 64) & 255);
    }
    return image;
}

// Arguments: source width, source height, target width, target height, 1 for noise and
// colour correction.
void BM_Resample(benchmark::State& state) {
    const QImage source = photoLike(int(state.range(0)), int(state.range(1)));
    const bool corrected = state.range(4) != 0;
    const ResampleSettings settings{
        std::int32_t(state.range(2)),        std::int32_t(state.range(3)),
        std::int16_t(corrected ? 120 : 100), 100,
        std::int16_t(corrected ? 80 : 100),  corrected ? 10.0f : 0.0f};
    RandomGenerator random;
    for (auto _ : state) {
        QImage out = resampleImage(source, settings, random, [](std::int32_t) {});
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["Mpixel/s"] = benchmark::Counter(
        double(settings.picW) * settings.picH * 1e-6 * double(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Resample)
    ->Args({1000, 750, 4000, 3000, 0})
    ->Args({1000, 750, 4000, 3000, 1})
    ->Args({4000, 3000, 1000, 750, 0})
    ->Args({4000, 3000, 1000, 750, 1})
    ->Args({4000, 3000, 4000, 3000, 0})
    ->Args({4000, 3000, 4000, 3000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SaveAndLoadLargeSheet(benchmark::State& state) {
    QImage sheet(10000, 10000, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("sheet.bmp"));
    double saving = 0, loading = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        savePictureBmp(sheet, name);
        auto middle = std::chrono::steady_clock::now();
        QImage back = loadPicture(name);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(back.constBits());
        saving += std::chrono::duration<double>(middle - start).count();
        loading += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["save_ms"] = saving * 1e3 / double(state.iterations());
    state.counters["load_ms"] = loading * 1e3 / double(state.iterations());
}
BENCHMARK(BM_SaveAndLoadLargeSheet)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace vemora::bench
