#pragma once

#include <QPlainTextEdit>
#include <QString>

#include "code_text.h"

class CodeHighlighter;

// The generated code, read-only, highlighted for its language. A new code replaces only the
// lines that changed, and only once the view is shown: the reader keeps their place in a long
// set, and a hidden view costs nothing.
class CodeView : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit CodeView(QWidget* parent = nullptr);

    void setCode(const QString& code);
    void setLanguage(quorvane::CodeLanguage language);
    void setDark(bool dark);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showCode();

    QString code_;
    bool stale_ = true;
    CodeHighlighter* highlighter_ = nullptr;
};
