// The matrix import and export against plain loops over the same data, measured in the same
// run; prints each ratio at the end.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "mask_text.h"
#include "text_import.h"

namespace {

using namespace quorvane;

constexpr std::string_view kList = "0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18";

MatrixState arrow() {
    MatrixState m{};
    ImportMT(m, kList);
    return m;
}

void ImportMT_List(benchmark::State& state) {
    MatrixState m{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImportMT(m, kList));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ImportMT_List);

// Splits at commas, skips blanks and "0x", reads with std::from_chars and sets the same LEDs.
void Baseline_ImportMT_FromChars(benchmark::State& state) {
    MatrixState m{};
    for (auto _ : state) {
        std::string_view rest = kList;
        for (int j = 0; j < kMatrixSize; ++j) {
            const std::size_t comma = rest.find(',');
            std::string_view field = rest.substr(0, comma);
            while (!field.empty() && field.front() == ' ') {
                field.remove_prefix(1);
            }
            if (field.size() >= 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) {
                field.remove_prefix(2);
            }
            unsigned value = 0;
            std::from_chars(field.data(), field.data() + field.size(), value, 16);
            for (int i = 0; i < kMatrixSize; ++i) {
                m[i][j] = (value >> (7 - i)) & 1u;
            }
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Baseline_ImportMT_FromChars);

void mtText_Hex(benchmark::State& state) {
    const MatrixState m = arrow();
    for (auto _ : state) {
        std::string text = mtText(m, Notation::Hex);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(mtText_Hex);

void Baseline_mtText_Snprintf(benchmark::State& state) {
    const MatrixState m = arrow();
    for (auto _ : state) {
        char buffer[8 * 6 + 1];
        int at = 0;
        for (int j = 0; j < kMatrixSize; ++j) {
            const std::uint8_t mask = rowMask(m, j);
            at += std::snprintf(buffer + at, sizeof buffer - static_cast<std::size_t>(at),
                                j == 0 ? "0x%02X" : ", 0x%02X", mask);
        }
        std::string text(buffer, static_cast<std::size_t>(at));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(Baseline_mtText_Snprintf);

// Plain tabular text: the ratios are printed after the table, in the same stream.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    RecordingReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const std::string& name, const std::string& baseline) const {
        const auto a = times_.find(name);
        const auto b = times_.find(baseline);
        if (a == times_.end() || b == times_.end() || b->second <= 0) {
            return;
        }
        std::printf("%-14s / %-28s = %.2f\n", name.c_str(), baseline.c_str(),
                    a->second / b->second);
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatio("ImportMT_List", "Baseline_ImportMT_FromChars");
    reporter.printRatio("mtText_Hex", "Baseline_mtText_Snprintf");
    return 0;
}
