// The code text in the real toolchains: every language's output compiles (warnings as errors)
// or runs, and the program it becomes holds exactly the numbers it was made from.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "code_text.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// One declaration of the sample: a pattern (one or several values) or a set (one entry per
// row).
struct Declaration {
    std::string name;
    DisplayDescription desc;
    std::vector<CodeEntry> entries;  // one without a name for a pattern
    bool set = false;
    int bits() const { return valueShape(desc).textBits(); }
    int count() const { return valueShape(desc).count; }
};

std::vector<Declaration> sample() {
    const std::vector<std::uint64_t> arrow = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};
    const std::vector<std::uint64_t> frame = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    const std::vector<std::uint64_t> banner = {0x80000001, 0x7, 0, 0xFFFF, 0, 0, 0x10, 0xFFFFFFFF};
    const DisplayDescription& d1 = DisplayDescription::sevenSegmentDigit();
    const DisplayDescription& d2 = DisplayDescription::fifteenElementDigit();
    const DisplayDescription& m = DisplayDescription::matrix8x8();
    return {
        {"seven_segment", d1, {{"", {0x5B}}}},
        // A 16-bit value right after a byte: an odd address unless the code aligns it.
        {"fifteen_segment", d2, {{"", {0x2D00}}}},
        {"matrix_rows", m, {{"", arrow}}},
        {"banner", *DisplayDescription::grid(32, 8), {{"", banner}}},
        {"font", d1, {{"0", {0x3F}}, {"1", {0x06}}, {"2", {0x5B}}}, true},
        {"letters", d2, {{"A", {0x2D00}}, {"B", {0x7FFF}}}, true},
        {"frames", m, {{"arrow", arrow}, {"", frame}}, true},
    };
}

std::string codeOf(const CodeStyle& style, const Declaration& d) {
    if (d.set) {
        return setCode(style, d.name, d.desc, d.entries);
    }
    return patternCode(style, d.name, d.desc, d.entries.front().numbers);
}

std::string sampleCode(const CodeStyle& style) {
    std::vector<std::string> parts;
    for (const Declaration& d : sample()) {
        parts.push_back(codeOf(style, d));
    }
    return joinedCode(parts);
}

// Every number of the sample in order, one a line: what each program prints.
std::string expectedNumbers() {
    std::string out;
    for (const Declaration& d : sample()) {
        for (const CodeEntry& entry : d.entries) {
            for (const std::uint64_t n : entry.numbers) {
                out += std::to_string(n) + "\n";
            }
        }
    }
    return out;
}

std::string cType(int bits) {
    return bits > 16 ? "uint32_t" : bits > 8 ? "uint16_t" : "uint8_t";
}

// C statements that print every number of the sample, one a line; with `externs` the
// declarations of the assembler's symbols before them.
std::string cPrinter(const CodeStyle& style, bool externs) {
    std::string declarations;
    std::string body;
    for (const Declaration& d : sample()) {
        const std::string id = codeName(style.language, d.name);
        if (externs) {
            declarations += "extern const " + cType(d.bits()) + " " + id;
            if (d.set) {
                declarations += "[" + std::to_string(d.entries.size()) + "]";
            }
            if (d.count() > 1) {
                declarations += "[" + std::to_string(d.count()) + "]";
            }
            declarations += ";\n";
        }
        const std::string each = "printf(\"%llu\\n\", (unsigned long long)";
        if (!d.set && d.count() == 1) {
            body += "    " + each + id + ");\n";
        } else if (d.set && d.count() > 1) {
            body += "    for (size_t i = 0; i < sizeof " + id + " / sizeof " + id +
                    "[0]; ++i)\n        for (size_t j = 0; j < sizeof " + id + "[0] / sizeof " +
                    id + "[0][0]; ++j) " + each + id + "[i][j]);\n";
        } else {
            body += "    for (size_t i = 0; i < sizeof " + id + " / sizeof " + id + "[0]; ++i) " +
                    each + id + "[i]);\n";
        }
    }
    return declarations + "int main(void) {\n" + body + "    return 0;\n}\n";
}

class Toolchain : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quorvane-toolchain-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs a shell command in the folder; its exit status, with its output in `log`.
    int run(const std::string& command) {
        const int status = std::system(
            ("cd '" + dir_.string() + "' && " + command + " > out.txt 2> err.txt").c_str());
        log_ = read("err.txt");
        return status;
    }
    std::string out() const { return read("out.txt"); }

    fs::path dir_;
    std::string log_;
};

constexpr std::array<Notation, 3> kNotations = {Notation::Bin, Notation::Hex, Notation::Dec};

CodeStyle panelStyle(CodeLanguage language, Notation notation, CDialect dialect = CDialect::Iso) {
    return {language, notation, false, dialect, kCodeLineWidth, true};
}

TEST(CodeLayout, ArraysKeepTo80ColumnsAndImportsComeFirst) {
    for (const CodeLanguage language : kCodeLanguages) {
        for (const Notation notation : kNotations) {
            const std::string code = sampleCode(panelStyle(language, notation));
            std::istringstream lines(code);
            bool seenCode = false;
            for (std::string line; std::getline(lines, line);) {
                EXPECT_LE(line.size(), 80u) << languageName(language) << ": " << line;
                const bool import = line.starts_with("from ") || line.starts_with("#include");
                EXPECT_FALSE(import && seenCode) << languageName(language) << ": " << line;
                seenCode = seenCode || (!import && !line.empty());
            }
        }
    }
    // Wider than 80 columns without wrapping; the imports once, at the top, all the same.
    CodeStyle oneLine = panelStyle(CodeLanguage::MicroPython, Notation::Bin);
    oneLine.lineWidth = 0;
    const std::string code = sampleCode(oneLine);
    EXPECT_NE(code.find("matrix_rows = bytearray([0b00011000, 0b00111100, 0b01111110, "
                        "0b11111111, 0b00011000, 0b00011000, 0b00011000, 0b00011000])\n"),
              std::string::npos)
        << code;
    EXPECT_EQ(code.rfind("from array import array\n\n", 0), 0u) << code;
    EXPECT_EQ(code.find("from array", 1), std::string::npos) << code;
}

TEST(CodeLayout, JoinedCodeLeavesOutEmptyPartsAndHoistsImportsOnce) {
    const std::vector<std::string> parts = {"a = 1\n", "",
                                            "from array import array\n\nb = array('H', (1,))\n",
                                            "from array import array\nc = array('I', (2,))\n"};
    EXPECT_EQ(joinedCode(parts),
              "from array import array\n\na = 1\n\nb = array('H', (1,))\n\nc = array('I', (2,))\n");
    EXPECT_EQ(joinedCode(std::vector<std::string>{"", ""}), "");
}

TEST_F(Toolchain, CAndCppCompileWithWarningsAsErrorsAndHoldTheNumbers) {
    struct Case {
        CDialect dialect;
        const char* compiler;
    };
    // ISO C refuses 0b before C23 under -Wpedantic; GNU C, C23 and C++14 take it.
    const Case cases[] = {{CDialect::Iso, "gcc -std=c99 -Wpedantic"},
                          {CDialect::Iso, "g++ -std=c++11 -Wpedantic"},
                          {CDialect::Gnu, "gcc -std=gnu11"},
                          {CDialect::Gnu, "gcc -std=c2x -Wpedantic"},
                          {CDialect::Gnu, "g++ -std=c++14 -Wpedantic"}};
    for (const Case& c : cases) {
        for (const Notation notation : kNotations) {
            const CodeStyle style = panelStyle(CodeLanguage::C, notation, c.dialect);
            write("code.c", "#include <stdint.h>\n#include <stdio.h>\n" + sampleCode(style) +
                                cPrinter(style, false));
            const std::string command = std::string(c.compiler) + " -Wall -Wextra -Werror -x " +
                                        (c.compiler[1] == '+' ? "c++" : "c") +
                                        " code.c -o code && ./code";
            ASSERT_EQ(run(command), 0) << command << "\n" << log_ << read("code.c");
            EXPECT_EQ(out(), expectedNumbers()) << command;
        }
    }
    // Without the panel's forms, too, ISO C writes hexadecimal; GNU C's 0b is what C99
    // refuses.
    write("code.c", "#include <stdint.h>\n" +
                        sampleCode({CodeLanguage::C, Notation::Bin, false, CDialect::Iso}) +
                        "int main(void) { return 0; }\n");
    EXPECT_EQ(run("gcc -std=c99 -Wpedantic -Werror -c code.c"), 0) << log_;
    write("code.c", "#include <stdint.h>\n" +
                        sampleCode({CodeLanguage::C, Notation::Bin, false, CDialect::Gnu}) +
                        "int main(void) { return 0; }\n");
    EXPECT_NE(run("gcc -std=c99 -Wpedantic -Werror -c code.c"), 0);
}

// The little-endian bytes AVR keeps a declaration's numbers in.
std::string avrBytes(const Declaration& d) {
    std::string out;
    for (const CodeEntry& entry : d.entries) {
        for (const std::uint64_t n : entry.numbers) {
            for (int b = 0; b < d.bits(); b += 8) {
                out += static_cast<char>((n >> b) & 0xFF);
            }
        }
    }
    return out;
}

// C++ drops unused constants (they have internal linkage): a sketch uses them, this table
// stands in for it.
std::string keepAll() {
    std::string out = "extern const void* const keep[] = {";
    for (const Declaration& d : sample()) {
        out += "&" + d.name + ", ";
    }
    return out + "};\n";
}

TEST_F(Toolchain, AvrGccKeepsTheNumbersInFlashWithProgmem) {
    for (const CodeLanguage language : {CodeLanguage::C, CodeLanguage::ArduinoC}) {
        for (const Notation notation : kNotations) {
            CodeStyle style = panelStyle(language, notation);
            style.progmem = true;
            const bool arduino = language == CodeLanguage::ArduinoC;
            const std::string core = "/usr/share/arduino/hardware/arduino/avr";
            write("code.cpp", std::string(arduino ? "#include <Arduino.h>\n"
                                                  : "#include <avr/pgmspace.h>\n#include "
                                                    "<stdint.h>\n") +
                                  sampleCode(style) + (arduino ? keepAll() : std::string()));
            const std::string command =
                arduino ? "avr-g++ -mmcu=atmega328p -DF_CPU=16000000L -DARDUINO=10819 -Os "
                          "-Wall -Wextra -Werror -I" +
                              core + "/cores/arduino -I" + core +
                              "/variants/standard -c -x c++ code.cpp -o code.o"
                        : "avr-gcc -mmcu=atmega328p -Os -Wall -Wextra -Wpedantic -Werror "
                          "-std=c99 -c -x c code.cpp -o code.o";
            ASSERT_EQ(run(command + " && avr-objcopy -O binary -j .progmem.data code.o flash.bin"
                                    " && avr-nm -C -S --defined-only code.o"),
                      0)
                << command << "\n"
                << log_;
            // Each symbol's bytes at its place in the flash section.
            const std::string flash = read("flash.bin");
            std::istringstream symbols(out());
            int found = 0;
            for (std::string line; std::getline(symbols, line);) {
                std::istringstream fields(line);
                std::string address, size, type, name;
                if (!(fields >> address >> size >> type >> name)) {
                    continue;  // the registers' absolute symbols have no size
                }
                for (const Declaration& d : sample()) {
                    if (name == d.name) {
                        ++found;
                        const std::size_t at = std::stoul(address, nullptr, 16);
                        EXPECT_EQ(flash.substr(at, std::stoul(size, nullptr, 16)), avrBytes(d))
                            << languageName(language) << " " << name;
                    }
                }
            }
            EXPECT_EQ(found, static_cast<int>(sample().size())) << out();
        }
    }
}

TEST_F(Toolchain, RustCompilesWithWarningsDeniedAndHoldsTheNumbers) {
    for (const Notation notation : kNotations) {
        const CodeStyle style = panelStyle(CodeLanguage::Rust, notation);
        std::string main = "fn main() {\n";
        for (const Declaration& d : sample()) {
            const std::string id = codeName(CodeLanguage::Rust, d.name);
            if (!d.set && d.count() == 1) {
                main += "    println!(\"{}\", " + id + ");\n";
            } else if (d.set && d.count() > 1) {
                main += "    for row in " + id +
                        ".iter() { for v in row.iter() { println!(\"{}\", v); } }\n";
            } else {
                main += "    for v in " + id + ".iter() { println!(\"{}\", v); }\n";
            }
        }
        write("code.rs", sampleCode(style) + main + "}\n");
        ASSERT_EQ(run("rustc -D warnings -o code code.rs && ./code"), 0) << log_ << read("code.rs");
        EXPECT_EQ(out(), expectedNumbers());
    }
}

TEST_F(Toolchain, PythonAndMicroPythonRunAndHoldTheNumbers) {
    const std::string printer =
        "\ndef show(x):\n"
        "    if isinstance(x, int):\n"
        "        print(x)\n"
        "    else:\n"
        "        for v in x:\n"
        "            show(v)\n";
    for (const CodeLanguage language : {CodeLanguage::Python, CodeLanguage::MicroPython}) {
        for (const Notation notation : kNotations) {
            const std::string code = sampleCode(panelStyle(language, notation));
            std::string calls;
            for (const Declaration& d : sample()) {
                calls += "show(" + d.name + ")\n";
            }
            write("code.py", code + printer + calls);
            ASSERT_EQ(run("python3 -W error code.py"), 0) << log_ << code;
            EXPECT_EQ(out(), expectedNumbers()) << languageName(language);
            if (language == CodeLanguage::MicroPython) {
                // No call builds a byte sequence from a tuple: a literal, or bytearray([...]).
                EXPECT_EQ(code.find("bytes(("), std::string::npos) << code;
                if (notation == Notation::Hex) {
                    EXPECT_NE(code.find("matrix_rows = b'\\x18\\x3C\\x7E\\xFF"), std::string::npos)
                        << code;
                }
            }
        }
    }
}

TEST_F(Toolchain, AssemblerLabelsLinkFromCInReadOnlyDataAligned) {
    for (const Notation notation : kNotations) {
        const CodeStyle style = panelStyle(CodeLanguage::Assembler, notation);
        write("data.s", sampleCode(style));
        write("main.c", "#include <stdint.h>\n#include <stdio.h>\n" + cPrinter(style, true));
        ASSERT_EQ(run("as --noexecstack data.s -o data.o && gcc -Wall -Wextra -Werror main.c "
                      "data.o -o code && "
                      "./code"),
                  0)
            << log_ << read("data.s");
        EXPECT_EQ(out(), expectedNumbers());
        // Global (upper-case letter) and read-only (R) in nm's words; 16-bit values at even
        // addresses.
        ASSERT_EQ(run("nm data.o"), 0) << log_;
        const std::string symbols = out();
        for (const Declaration& d : sample()) {
            const std::size_t at = symbols.find(" R " + d.name + "\n");
            ASSERT_NE(at, std::string::npos) << d.name << "\n" << symbols;
            if (d.bits() > 8) {
                const unsigned long address = std::stoul(
                    symbols.substr(0, at).substr(symbols.rfind('\n', at) + 1), nullptr, 16);
                EXPECT_EQ(address % (d.bits() / 8), 0u) << d.name;
            }
        }
        EXPECT_EQ(run("avr-as -mmcu=atmega328p data.s -o avr.o"), 0) << log_;
    }
}

}  // namespace
}  // namespace quorvane
