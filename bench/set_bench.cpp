// Stored text of a full matrix set (256 entries) against plain loops over the same data,
// measured in the same run; prints each ratio at the end.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench_util.h"
#include "pattern_set.h"

namespace {

using namespace quorvane;

PatternSet fullMatrixSet() {
    PatternSet set(DisplayDescription::matrix8x8());
    std::uint64_t value = 0x9E3779B97F4A7C15ull;
    for (std::size_t k = 0; k < kMaxSetEntries; ++k) {
        value = value * 6364136223846793005ull + 1442695040888963407ull;
        set.add(*Pattern::fromPacked(DisplayDescription::matrix8x8(), value),
                "Glyph " + std::to_string(k) + (k % 7 == 0 ? " | 50%" : ""));
    }
    return set;
}

const PatternSet& sample() {
    static const PatternSet set = fullMatrixSet();
    return set;
}

const std::string& sampleText() {
    static const std::string text = encodePatternSet(sample());
    return text;
}

void EncodeSet_Matrix256(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = encodePatternSet(sample());
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(EncodeSet_Matrix256);

// Writes each value with snprintf and appends the name unescaped: the least any encoder does.
void Baseline_Encode_Snprintf(benchmark::State& state) {
    for (auto _ : state) {
        std::string text;
        for (const PatternEntry& e : sample().entries()) {
            char buffer[20];
            const int n =
                std::snprintf(buffer, sizeof buffer,
                              "%016llX:", static_cast<unsigned long long>(e.pattern.packed()));
            text.append(buffer, static_cast<std::size_t>(n));
            text.append(e.name);
            text.push_back('|');
        }
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(Baseline_Encode_Snprintf);

void DecodeSet_Matrix256(benchmark::State& state) {
    for (auto _ : state) {
        SetDecodeResult r = decodePatternSet(sampleText(), DisplayDescription::matrix8x8());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(DecodeSet_Matrix256);

// Splits at '|', reads the value with std::from_chars and copies the name, checking nothing.
void Baseline_Decode_FromChars(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::pair<std::uint64_t, std::string>> entries;
        std::string_view rest = sampleText();
        for (int header = 0; header < 3; ++header) {
            rest.remove_prefix(rest.find('|') + 1);
        }
        while (!rest.empty()) {
            const std::size_t bar = rest.find('|');
            const std::string_view field = rest.substr(0, bar);
            std::uint64_t value = 0;
            std::from_chars(field.data(), field.data() + 16, value, 16);
            entries.emplace_back(value, std::string(field.substr(17)));
            rest.remove_prefix(bar + 1);
        }
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(Baseline_Decode_FromChars);

class SetReporter : public quorvane::bench::RecordingReporter {
  public:
    SetReporter() : RecordingReporter(Clock::Cpu, OO_Tabular) {}

    void printRatio(const std::string& name, const std::string& baseline) const {
        quorvane::bench::printRatio(seconds(), name, baseline, 20, 26);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (!quorvane::bench::initialize(argc, argv)) {
        return 1;
    }
    if (!decodePatternSet(sampleText(), DisplayDescription::matrix8x8()).set) {
        std::fprintf(stderr, "the sample set does not decode\n");
        return 1;
    }
    SetReporter reporter;
    quorvane::bench::runSelected(reporter);
    reporter.printRatio("EncodeSet_Matrix256", "Baseline_Encode_Snprintf");
    reporter.printRatio("DecodeSet_Matrix256", "Baseline_Decode_FromChars");
    return 0;
}
