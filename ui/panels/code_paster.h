#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "code_sheet.h"
#include "window_displays.h"

class Document;
class PanelHost;

// Code pasted into the document: a declaration read from the text goes to a display (a digit's
// value through its wiring, the matrix's eight) as one step of the history, or, after asking,
// in place of a display's set. What cannot be pasted changes nothing and the status line says
// why.
//
// The questions answer later (the window's questions do not block in an event loop of their
// own): the paste goes on when the answer comes, if this paster and its document are still
// there.
class CodePaster : public QObject {
    Q_OBJECT

  public:
    // Which display a pasted value or set goes to when no digit display has the focus, one of
    // `choices` (the two digits, or for a digit's table the digits it fits and perhaps the
    // matrix); nothing cancels.
    using DigitAnswer = std::function<void(std::optional<quorvane::DisplayKind> display)>;
    using DigitQuestion =
        std::function<void(const QString& question,
                           const std::vector<quorvane::DisplayKind>& choices, DigitAnswer answer)>;
    // Whether to replace a display's set with the pasted entries, and how they are named: an
    // index of the namings offered (the names in the code's comments, or for a digit's
    // entries without any, the character orders "0–9", "0–F", ...), or none for numbered
    // names.
    struct SetReply {
        bool replace = false;
        std::optional<qsizetype> naming;
    };
    using SetAnswer = std::function<void(SetReply reply)>;
    using SetQuestion =
        std::function<void(const QString& question, const QStringList& namings, SetAnswer answer)>;

    CodePaster(Document* document, PanelHost* host, QObject* parent = nullptr);

    // Pastes `text`; a single value or a digit set goes to `focusedDigit` when there is one.
    void paste(const QString& text, std::optional<quorvane::DisplayKind> focusedDigit);

    // Without a question every paste that needs an answer is cancelled.
    void setDigitQuestion(DigitQuestion question);
    void setSetQuestion(SetQuestion question);

  private:
    // Calls `then` with the answer; a missing question cancels at once.
    void askDigit(const QString& question, const std::vector<quorvane::DisplayKind>& choices,
                  DigitAnswer then);
    // A flat list that reads as a digit's table, offered as a digit's set; false when it is not
    // one.
    bool offerDigitTable(const quorvane::PasteResult& read);
    void pasteValue(const quorvane::PasteResult& read, quorvane::DisplayKind digit);
    void pasteSet(const quorvane::PasteResult& read, quorvane::DisplayKind display);
    void replaceSet(quorvane::DisplayKind display, const quorvane::PatternSet& set,
                    const QString& found);
    quorvane::SegmentWiring digitWiring(quorvane::DisplayKind digit) const;
    void status(const QString& text);

    QPointer<Document> document_;
    QPointer<PanelHost> host_;
    DigitQuestion askDigit_;
    SetQuestion askSet_;
};
