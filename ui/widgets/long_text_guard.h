#pragma once

#include <QClipboard>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTextOption>

#include <functional>
#include <optional>

class QLineEdit;
class QMimeData;
class QTextEdit;
class QWidget;

// Keeps a mask field responsive when a text far longer than any mask arrives (a whole file
// pasted by mistake). Qt lays a line out in one piece, keeps about 40 bytes per character
// while doing so, and a line edit records an undo command per inserted character: a megabyte
// would freeze the window for seconds and cost a hundred megabytes.
//
// A paste (keys, middle button, context menu) or drop that would leave more than
// kOversizedLength characters in the field does not enter it: `apply` gets the text the field
// would then hold, to be applied as Return applies the field. Everything else reaches the
// field untouched. The text area also wraps a long line anywhere: breaking one endless word
// at word boundaries costs the square of its length.
class LongTextGuard : public QObject {
  public:
    static constexpr qsizetype kOversizedLength = 65536;
    // From this length on the text area wraps anywhere; shorter texts keep word wrapping.
    static constexpr qsizetype kLongLineLength = 4096;

    using Apply = std::function<void(const QString& text)>;

    // Both live as children of the field they guard.
    LongTextGuard(QLineEdit* field, Apply apply);
    LongTextGuard(QTextEdit* area, Apply apply);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    LongTextGuard(QWidget* field, QWidget* surface, Apply apply);

    // Where an insertion lands: at a point of the field (middle button, drop) or over the
    // selection at the cursor.
    struct Insertion {
        std::optional<QPoint> at;
        bool overSelection = true;
    };
    // True when `incoming` was oversized and went to `apply`.
    bool divert(const QString& incoming, const Insertion& where);
    bool divertClipboard(QClipboard::Mode mode, const Insertion& where);
    QString textWithInserted(const QString& incoming, const Insertion& where) const;
    bool readOnly() const;
    bool showContextMenu(const QPoint& local, const QPoint& global);
    void pasteFromMenu();
    void followLineLength();

    QWidget* field_ = nullptr;
    QWidget* surface_ = nullptr;  // where its mouse events and drops arrive
    QLineEdit* line_ = nullptr;
    QTextEdit* area_ = nullptr;
    Apply apply_;
    QTextOption::WrapMode normalWrap_ = QTextOption::WrapAtWordBoundaryOrAnywhere;
};
