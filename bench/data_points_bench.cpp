// Loading points from data files of the sample layout (six header lines, records of eight values
// times 1000): the reader alone, and the whole action on the default sheet (read, convert, map,
// draw). Files of 100 000 and 1 000 000 records are written into /tmp once per run. The peak
// resident size is reported before and after, to show that memory does not follow the file.

#include <sys/resource.h>

#include <benchmark/benchmark.h>
#include <QString>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "bench_support.h"
#include "curves/data_file_reader.h"
#include "curves/data_points.h"
#include "app/form1.h"

namespace vemora::bench {
namespace {

// Answers the file dialog with one path and counts the messages (a failure would show one).
class FileDialogs : public SilentDialogs {
public:
    explicit FileDialogs(QString path) : path_(std::move(path)) {}
    std::optional<QString> chooseFile(const FileDialogRequest&) override { return path_; }
    int messageBox(const QString& text, int buttons, const QString& title) override {
        ++messages;
        return SilentDialogs::messageBox(text, buttons, title);
    }
    int messages = 0;

private:
    QString path_;
};

// Years 1402 to 2002 and days 12.963 down to 7.964, so that every point lies on the default
// sheet; Julian dates beyond the 32-bit range as in the shipped sample.
std::string writeDataFile(long records) {
    const std::string path = "/tmp/vemora-bench-points-" + std::to_string(records) + ".txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return std::string();
    std::fputs(
        "Benchmark data\r\n\r\nNo, day, month, year, JD, longitude, latitude, precession"
        "\r\n\r\n\r\n\r\n",
        file);
    for (long i = 1; i <= records; ++i) {
        const long step = (i - 1) % 60001;
        std::fprintf(file, "%ld    %ld    6000    %ld    %lld    %ld    0    %ld \r\n", i,
                     12963 - step % 5000, 1402000 + step * 10, 2233301964LL + i * 365250LL,
                     89927 + i % 50, -8336 + i % 9000);
    }
    std::fclose(file);
    return path;
}

const std::string& dataFile(long records) {
    static std::map<long, std::string> files;
    auto it = files.find(records);
    if (it == files.end()) it = files.emplace(records, writeDataFile(records)).first;
    return it->second;
}

double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

void reportRecords(benchmark::State& state, long records, double rssBefore) {
    state.counters["records/s"] = benchmark::Counter(double(records) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = peakRssMiB();
    state.counters["peak_rss_growth_MiB"] = peakRssMiB() - rssBefore;
}

// The reader alone: the header, then eight values per record until the end.
void BM_DataFileReader(benchmark::State& state) {
    const long records = long(state.range(0));
    const std::string& path = dataFile(records);
    if (path.empty()) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    const double rssBefore = peakRssMiB();
    for (auto _ : state) {
        DataFileReader reader(QString::fromStdString(path));
        reader.skipLines(6);
        double sum = 0;
        while (!reader.atEnd())
            for (int n = 0; n < 8; ++n) sum += reader.readValue();
        benchmark::DoNotOptimize(sum);
    }
    reportRecords(state, records, rssBefore);
}
BENCHMARK(BM_DataFileReader)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// "Загрузить точки из файла" with the default boxes (8 values, X at 4, Y at 2), circles of the
// default point size on the default sheet.
void BM_LoadDataPoints(benchmark::State& state) {
    const long records = long(state.range(0));
    const std::string& path = dataFile(records);
    if (path.empty()) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    FileDialogs dialogs(QString::fromStdString(path));
    Form1 form(Services{dialogs, {1024, 768, 320, 240}, QString()});
    form.load();
    dialogs.messages = 0;  // the start-up message
    const double rssBefore = peakRssMiB();
    for (auto _ : state) {
        loadDataPoints(form);
        benchmark::DoNotOptimize(form.sheet()->image().constBits());
    }
    if (dialogs.messages > 0) state.SkipWithError("the action reported a failure");
    reportRecords(state, records, rssBefore);
}
BENCHMARK(BM_LoadDataPoints)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemora::bench
