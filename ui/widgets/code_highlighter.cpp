#include "code_highlighter.h"

#include <QColor>
#include <QFont>

#include <string_view>

namespace {

enum BlockState { kPlain = 0, kInBlockComment = 1 };

}  // namespace

CodeHighlighter::CodeHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    makeFormats(false);
}

void CodeHighlighter::setLanguage(quorvane::CodeLanguage language) {
    if (language != language_) {
        language_ = language;
        rehighlight();
    }
}

void CodeHighlighter::setDark(bool dark) {
    makeFormats(dark);
    rehighlight();
}

const QTextCharFormat& CodeHighlighter::format(quorvane::CodeTokenKind kind) const {
    return formats_[static_cast<std::size_t>(kind)];
}

void CodeHighlighter::makeFormats(bool dark) {
    auto make = [](const QColor& colour, bool bold, bool italic) {
        QTextCharFormat format;
        format.setForeground(colour);
        if (bold) {
            format.setFontWeight(QFont::Bold);
        }
        format.setFontItalic(italic);
        return format;
    };
    using Kind = quorvane::CodeTokenKind;
    formats_[static_cast<std::size_t>(Kind::Keyword)] =
        make(dark ? QColor(0x82, 0xAA, 0xFF) : QColor(0x00, 0x00, 0xA0), true, false);
    formats_[static_cast<std::size_t>(Kind::Number)] =
        make(dark ? QColor(0xF7, 0x8C, 0x6C) : QColor(0xA0, 0x40, 0x00), false, false);
    formats_[static_cast<std::size_t>(Kind::String)] =
        make(dark ? QColor(0xC3, 0xE8, 0x8D) : QColor(0x00, 0x70, 0x20), false, false);
    formats_[static_cast<std::size_t>(Kind::Comment)] =
        make(dark ? QColor(0x9A, 0xA5, 0xB0) : QColor(0x60, 0x60, 0x60), false, true);
}

void CodeHighlighter::highlightBlock(const QString& text) {
    bool inComment = previousBlockState() == kInBlockComment;
    const std::u16string_view line(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<std::size_t>(text.size()));
    for (const quorvane::CodeToken& token : quorvane::codeTokens(language_, line, inComment)) {
        setFormat(static_cast<int>(token.start), static_cast<int>(token.length),
                  format(token.kind));
    }
    setCurrentBlockState(inComment ? kInBlockComment : kPlain);
}
