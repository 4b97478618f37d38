#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>

#include "code_text.h"
#include "code_tokens.h"

class QTextDocument;

// Colours the code view: keywords, numbers, strings and comments of the chosen language, as
// the model's tokenizer finds them. Block comments that span lines carry over through the
// block state. The colours follow the palette (light or dark) when recoloured.
class CodeHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

  public:
    explicit CodeHighlighter(QTextDocument* document);

    quorvane::CodeLanguage language() const { return language_; }
    // Highlights the whole text again when the language changes.
    void setLanguage(quorvane::CodeLanguage language);
    // Picks colours for a dark or a light background and highlights again.
    void setDark(bool dark);

    const QTextCharFormat& format(quorvane::CodeTokenKind kind) const;

  protected:
    void highlightBlock(const QString& text) override;

  private:
    void makeFormats(bool dark);

    quorvane::CodeLanguage language_ = quorvane::CodeLanguage::C;
    std::array<QTextCharFormat, 4> formats_;
};
