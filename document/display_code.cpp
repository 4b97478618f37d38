#include "display_code.h"

#include "display_values.h"

namespace quorvane {

namespace {

std::string literal(const CodeStyle& style, std::uint64_t value, int bits) {
    if (style.notation == Notation::Bin && style.language == CodeLanguage::ArduinoC) {
        if (bits > 8) {
            return wideValueText(value, bits, Notation::Hex);
        }
        return "B" + wideValueText(value, bits, Notation::Bin).substr(2);
    }
    return wideValueText(value, bits, style.notation);
}

std::string typeName(CodeLanguage language, int bits) {
    const std::string size = std::to_string(bits);
    return language == CodeLanguage::Rust ? "u" + size : "uint" + size + "_t";
}

std::string_view asmDirective(int bits) {
    switch (bits) {
        case 8:
            return ".byte";
        case 16:
            return ".hword";
        case 32:
            return ".word";
    }
    return ".quad";
}

// MicroPython's array type code for the width.
char arrayCode(int bits) {
    return bits == 16 ? 'H' : bits == 32 ? 'L' : 'Q';
}

}  // namespace

std::string valuesCode(const CodeStyle& style, std::string_view name, std::string_view fallback,
                       int bits, std::span<const std::uint64_t> values) {
    bits = textBitsFor(bits);
    const CodeLanguage language = style.language;
    const std::string id = codeName(language, isValidCodeName(language, name) ? name : fallback);
    std::string list;
    for (std::size_t k = 0; k < values.size(); ++k) {
        list += (k > 0 ? ", " : "") + literal(style, values[k], bits);
    }
    const bool scalar = values.size() == 1;
    const std::string count = "[" + std::to_string(values.size()) + "]";
    switch (language) {
        case CodeLanguage::C:
        case CodeLanguage::ArduinoC: {
            const std::string note =
                language == CodeLanguage::ArduinoC && style.notation == Notation::Bin && bits > 8
                    ? "// Hexadecimal: Arduino B literals hold only 8 bits.\n"
                    : "";
            const std::string body = scalar ? list : "{" + list + "}";
            return note + "const " + typeName(language, bits) + " " + id + (scalar ? "" : count) +
                   (style.progmem ? " PROGMEM" : "") + " = " + body + ";\n";
        }
        case CodeLanguage::Python:
            return id + " = " + (scalar ? list : "[" + list + "]") + "\n";
        case CodeLanguage::MicroPython:
            if (scalar) {
                return id + " = " + list + "\n";
            }
            if (bits == 8) {
                return id + " = bytes((" + list + "))\n";
            }
            return "from array import array\n" + id + " = array('" + arrayCode(bits) + "', (" +
                   list + "))\n";
        case CodeLanguage::Rust: {
            const std::string type = typeName(language, bits);
            return "const " + id + ": " +
                   (scalar ? type : "[" + type + "; " + std::to_string(values.size()) + "]") +
                   " = " + (scalar ? list : "[" + list + "]") + ";\n";
        }
        case CodeLanguage::Assembler:
            return id + ":\n    " + std::string(asmDirective(bits)) + " " + list + "\n";
    }
    return {};
}

}  // namespace quorvane
