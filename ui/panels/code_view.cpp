#include "code_view.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "code_highlighter.h"

CodeView::CodeView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("codeView"));
    setAccessibleName(QStringLiteral("Generated code"));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Only the family is the view's own; the size follows the window's font.
    QFont mono;
    mono.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    setFont(mono);
    highlighter_ = new CodeHighlighter(document());
}

void CodeView::setCode(const QString& code) {
    if (code == code_) {
        return;
    }
    code_ = code;
    stale_ = true;
    if (isVisible()) {
        showCode();
    }
}

void CodeView::setLanguage(quorvane::CodeLanguage language) {
    highlighter_->setLanguage(language);
}

void CodeView::setDark(bool dark) {
    highlighter_->setDark(dark);
}

void CodeView::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    if (stale_) {
        showCode();
    }
}

void CodeView::showCode() {
    stale_ = false;
    // A press changes one line: only the lines that differ are replaced, so the view lays out
    // and highlights just those, and the reader keeps their place in a long set.
    const QStringList lines = code_.split(QLatin1Char('\n'));
    QTextDocument* document = this->document();
    if (document->blockCount() != lines.size()) {
        const int vertical = verticalScrollBar()->value();
        const int horizontal = horizontalScrollBar()->value();
        setPlainText(code_);
        verticalScrollBar()->setValue(vertical);
        horizontalScrollBar()->setValue(horizontal);
        return;
    }
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    QTextBlock block = document->firstBlock();
    for (const QString& line : lines) {
        if (block.text() != line) {
            cursor.setPosition(block.position());
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
            cursor.insertText(line);
        }
        block = block.next();
    }
    cursor.endEditBlock();
}
