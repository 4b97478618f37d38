// The matrix import and export against plain loops over the same data, and the number reader
// and the imports on long texts against the way they used to read, measured in the same run;
// prints each ratio and the cost per byte at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench_util.h"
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

// Long texts, built once per size: a run of decimal digits (it saturates after 19), and a
// matrix list whose eight values are long and spaced ("0x1 8 ...", "2 4 ...").
const std::string& digitRun(std::size_t bytes) {
    static std::map<std::size_t, std::string> texts;
    auto [it, added] = texts.try_emplace(bytes);
    if (added) {
        it->second.assign(bytes, '9');
    }
    return it->second;
}

const std::string& spacedList(std::size_t bytes) {
    static std::map<std::size_t, std::string> texts;
    auto [it, added] = texts.try_emplace(bytes);
    if (added) {
        std::string& text = it->second;
        text.reserve(bytes + 16);
        const std::size_t field = bytes / kMatrixSize;
        for (int j = 0; j < kMatrixSize; ++j) {
            text += j == 0 ? "0x" : ", ";
            while (text.size() < field * static_cast<std::size_t>(j + 1)) {
                text += "1 ";
            }
        }
    }
    return it->second;
}

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = 1024 * kKiB;

// The reader as it was: a division per digit for the saturation test.
std::uint64_t dividingReadRun(std::string_view text, int base, std::uint64_t limit) {
    std::uint64_t value = 0;
    for (const char c : text) {
        int digit = 64;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && ((c | 32) >= 'a' && (c | 32) <= 'f')) {
            digit = (c | 32) - 'a' + 10;
        }
        if (digit >= base) {
            break;
        }
        const auto d = static_cast<std::uint64_t>(digit);
        if (value > (limit - d) / static_cast<std::uint64_t>(base)) {
            value = limit;
        } else {
            value = value * static_cast<std::uint64_t>(base) + d;
        }
    }
    return value;
}

void ReadNumber_Digits(benchmark::State& state) {
    const std::string& text = digitRun(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(readNumber(text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Baseline_ReadNumber_Dividing(benchmark::State& state) {
    const std::string& text = digitRun(static_cast<std::size_t>(state.range(0)));
    constexpr auto kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    for (auto _ : state) {
        benchmark::DoNotOptimize(dividingReadRun(text, 10, kLimit));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void readerSizes(benchmark::internal::Benchmark* b) {
    for (const std::int64_t bytes : {kKiB, 64 * kKiB, kMiB, 16 * kMiB, 100 * kMiB}) {
        b->Arg(bytes);
    }
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(ReadNumber_Digits)->Apply(readerSizes);
BENCHMARK(Baseline_ReadNumber_Dividing)->Apply(readerSizes);

void importSizes(benchmark::internal::Benchmark* b) {
    b->Arg(kMiB)->Arg(50 * kMiB)->Unit(benchmark::kMillisecond);
}

void ImportD1_Long(benchmark::State& state) {
    const std::string& text = spacedList(static_cast<std::size_t>(state.range(0)));
    DisplayState s;
    for (auto _ : state) {
        ImportD1(s, text);
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ImportD1_Long)->Apply(importSizes);

// The digit import as it was: the cleaned copy of the whole text, then the reader.
void Baseline_ImportD1_CleanedCopy(benchmark::State& state) {
    const std::string& text = spacedList(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(readNumber(CleanInputString(text)));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Baseline_ImportD1_CleanedCopy)->Apply(importSizes);

void ImportMT_Long(benchmark::State& state) {
    const std::string& text = spacedList(static_cast<std::size_t>(state.range(0)));
    MatrixState m{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImportMT(m, text));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ImportMT_Long)->Apply(importSizes);

// The matrix import as it was: count the commas, clean a copy, split it and read each field.
void Baseline_ImportMT_CleanedCopy(benchmark::State& state) {
    const std::string& text = spacedList(static_cast<std::size_t>(state.range(0)));
    MatrixState m{};
    for (auto _ : state) {
        const bool accepted = std::count(text.begin(), text.end(), ',') == kMatrixSize - 1;
        const std::string cleaned = CleanInputString(text);
        std::string_view rest = cleaned;
        for (int j = 0; accepted && j < kMatrixSize; ++j) {
            const std::size_t comma = rest.find(',');
            setRowFromValue(m, j, readNumber(rest.substr(0, comma)));
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Baseline_ImportMT_CleanedCopy)->Apply(importSizes);

void CleanInputString_Long(benchmark::State& state) {
    const std::string& text = spacedList(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string cleaned = CleanInputString(text);
        benchmark::DoNotOptimize(cleaned);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CleanInputString_Long)->Apply(importSizes);

// The least any cleaning costs: one copy without the spaces.
void Baseline_CopyWithoutSpaces(benchmark::State& state) {
    const std::string& text = spacedList(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string copy(text.size(), '\0');
        copy.erase(std::remove_copy(text.begin(), text.end(), copy.begin(), ' '), copy.end());
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Baseline_CopyWithoutSpaces)->Apply(importSizes);

// Plain tabular text and CPU times: the ratios are printed after the table, in the same stream.
class ModelReporter : public quorvane::bench::RecordingReporter {
  public:
    ModelReporter() : RecordingReporter(Clock::Cpu, OO_Tabular) {}

    void printRatio(const std::string& name, const std::string& baseline) const {
        quorvane::bench::printRatio(seconds(), name, baseline, 28, 40);
    }

    // The time per byte of `name` at each size, and the largest size's against the smallest's.
    void printPerByte(const std::string& name, const std::vector<std::int64_t>& sizes) const {
        std::printf("%-28s ns/byte:", name.c_str());
        double first = 0;
        double last = 0;
        for (const std::int64_t bytes : sizes) {
            const std::optional<double> time = seconds(name + "/" + std::to_string(bytes));
            if (!time) {
                return;
            }
            last = *time * 1e9 / static_cast<double>(bytes);
            first = first == 0 ? last : first;
            std::printf(" %.3f", last);
        }
        std::printf("  (largest / smallest = %.2f)\n", first > 0 ? last / first : 0.0);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (!quorvane::bench::initialize(argc, argv)) {
        return 1;
    }
    ModelReporter reporter;
    quorvane::bench::runSelected(reporter);
    reporter.printRatio("ImportMT_List", "Baseline_ImportMT_FromChars");
    reporter.printRatio("mtText_Hex", "Baseline_mtText_Snprintf");
    const std::vector<std::int64_t> readerBytes = {kKiB, 64 * kKiB, kMiB, 16 * kMiB, 100 * kMiB};
    for (const std::int64_t bytes : readerBytes) {
        std::string size = "/";
        size += std::to_string(bytes);
        reporter.printRatio("ReadNumber_Digits" + size, "Baseline_ReadNumber_Dividing" + size);
    }
    for (const std::int64_t bytes : {kMiB, 50 * kMiB}) {
        std::string size = "/";
        size += std::to_string(bytes);
        reporter.printRatio("ImportD1_Long" + size, "Baseline_ImportD1_CleanedCopy" + size);
        reporter.printRatio("ImportMT_Long" + size, "Baseline_ImportMT_CleanedCopy" + size);
        reporter.printRatio("CleanInputString_Long" + size, "Baseline_CopyWithoutSpaces" + size);
    }
    reporter.printPerByte("ReadNumber_Digits", readerBytes);
    reporter.printPerByte("Baseline_ReadNumber_Dividing", readerBytes);
    for (const char* name : {"ImportD1_Long", "ImportMT_Long", "CleanInputString_Long",
                             "Baseline_ImportMT_CleanedCopy"}) {
        reporter.printPerByte(name, {kMiB, 50 * kMiB});
    }
    return 0;
}
