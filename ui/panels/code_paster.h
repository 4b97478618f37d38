#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "code_sheet.h"
#include "window_displays.h"

class Document;
class PanelHost;

// Code pasted into the document: a declaration read from the text goes to a display (a digit's
// value through its wiring, the matrix's eight) as one step of the history, or, after asking,
// in place of a display's set. What cannot be pasted changes nothing and the status line says
// why.
class CodePaster : public QObject {
    Q_OBJECT

  public:
    // Which digit a single pasted value goes to when no digit display has the focus; nothing
    // cancels.
    using DigitQuestion =
        std::function<std::optional<quorvane::DisplayKind>(const QString& question)>;
    // Whether to replace a display's set with the pasted entries.
    using SetQuestion = std::function<bool(const QString& question)>;

    CodePaster(Document* document, PanelHost* host, QObject* parent = nullptr);

    // Pastes `text`; a single value or a digit set goes to `focusedDigit` when there is one.
    void paste(const QString& text, std::optional<quorvane::DisplayKind> focusedDigit);

    // Without a question every paste that needs an answer is cancelled.
    void setDigitQuestion(DigitQuestion question);
    void setSetQuestion(SetQuestion question);

  private:
    std::optional<quorvane::DisplayKind> askDigit(const QString& question);
    void pasteSet(const quorvane::PasteResult& read, quorvane::DisplayKind display);
    quorvane::SegmentWiring digitWiring(quorvane::DisplayKind digit) const;
    void status(const QString& text);

    QPointer<Document> document_;
    QPointer<PanelHost> host_;
    DigitQuestion askDigit_;
    SetQuestion askSet_;
};
