// Main's record of changes: undo and redo of the displays, and how the window follows what
// the document announces.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTextEdit>

#include "app.h"
#include "document.h"
#include "document_store.h"
#include "led_board.h"
#include "main_window.h"
#include "set_commands.h"
#include "status_accessible.h"
#include "utf8_qstring.h"

namespace {

// Routes undo and redo either to the text of a focused mask field or to the document, and keeps
// the window in step with the document's signals. A pattern change is refreshed at once or,
// between beginBatch and endBatch, noted in pendingRefresh_ and refreshed when the outermost batch
// ends. stepHistory reads these notes to name the displays it changed. The document's signals
// count displays from 0 and refresh counts from 1, hence the + 1.
enum class Step { Back, Forward };

// Undo or redo in the text of a focused pattern field: a key the field does not take itself
// (Ctrl+Y) still means the field's text there.
void stepFieldText(QWidget* field, Step step) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        step == Step::Back ? line->undo() : line->redo();
    } else {
        // The unchecked cast relies on focusedMaskField, which returns one of the two line edits
        // or the matrix text edit. A field of another type would need its own branch.
        auto* text = static_cast<QTextEdit*>(field);
        step == Step::Back ? text->undo() : text->redo();
    }
}

// Keeps the platform's bindings first and appends an extra key only if it is missing. If Undo
// already has Ctrl+Z, the list stays as it is.
QList<QKeySequence> withExtra(QKeySequence::StandardKey standard,
                              std::initializer_list<QKeySequence> extra) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    for (const QKeySequence& key : extra) {
        if (!keys.contains(key)) {
            keys.append(key);
        }
    }
    return keys;
}

}  // namespace

// Must run before a display menu is built or the history signal arrives, as both use these
// actions.
void Main::buildHistoryActions() {
    undoAction_ = new QAction(QStringLiteral("Undo"), this);
    undoAction_->setShortcuts(withExtra(QKeySequence::Undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}));
    redoAction_ = new QAction(QStringLiteral("Redo"), this);
    // Ctrl+Shift+Z first, as Linux desktops show it; Ctrl+Y works too.
    QList<QKeySequence> redoKeys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    // If the platform binds Redo to Ctrl+Y and Ctrl+Shift+Z, the result is Ctrl+Shift+Z, then
    // Ctrl+Y, with neither listed twice.
    for (const QKeySequence& key :
         withExtra(QKeySequence::Redo, {QKeySequence(Qt::CTRL | Qt::Key_Y)})) {
        if (!redoKeys.contains(key)) {
            redoKeys.append(key);
        }
    }
    redoAction_->setShortcuts(redoKeys);
    for (QAction* action : {undoAction_, redoAction_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // Disabled until historyChanged reports something to undo or redo.
        action->setEnabled(false);
        // A shortcut takes effect only once its action belongs to a widget; here that is the
        // window.
        addAction(action);
    }
    connect(undoAction_, &QAction::triggered, this, &Main::undo);
    connect(redoAction_, &QAction::triggered, this, &Main::redo);
}

QWidget* Main::focusedMaskField() const {
    QWidget* focus = QApplication::focusWidget();
    return focus == d1Out || focus == d2Out || focus == mtOUt ? focus : nullptr;
}

void Main::undo() {
    stepHistory(true);
}

void Main::redo() {
    stepHistory(false);
}

void Main::stepHistory(bool back) {
    const Step step = back ? Step::Back : Step::Forward;
    // In a mask field the step edits only the text: the document, its history and the status line
    // stay as they are.
    if (QWidget* field = focusedMaskField()) {
        stepFieldText(field, step);
        return;
    }
    // The batch holds back the refreshes and so collects which displays the step touches.
    beginBatch();
    const bool stepped = step == Step::Back ? document_->undo() : document_->redo();
    // The displays the step changed, as collected for the end of the batch.
    const std::array<bool, 3> changed = pendingRefresh_;
    // endBatch empties pendingRefresh_, so the copy has to be taken before it.
    endBatch();
    if (!stepped) {
        return;
    }
    QStringList displays;
    for (std::size_t k = 0; k < changed.size(); ++k) {
        if (const Document::Display* shown = document_->display(static_cast<int>(k));
            changed[k] && shown != nullptr) {
            displays << toQString(quorvane::displayPhrase(shown->desc));
        }
    }
    // One display gives "the change to A", two give "A and B", three give "A, B and C". A step
    // that noted no display is called "the last change".
    const QString what =
        displays.isEmpty()
            ? QStringLiteral("the last change")
            : QStringLiteral("the change to ") +
                  (displays.size() > 1
                       ? displays.mid(0, displays.size() - 1).join(QStringLiteral(", ")) +
                             QStringLiteral(" and ") + displays.back()
                       : displays.front());
    showStatus((step == Step::Back ? QStringLiteral("Undid ") : QStringLiteral("Redid ")) + what +
               QLatin1Char('.'));
}

const quorvane::History& Main::history() const {
    return document_->history();
}

// Reads the patterns themselves, so a running matrix preview does not appear in the result.
quorvane::DisplayState Main::displayState() const {
    const quorvane::BitPattern patterns[] = {document_->pattern(Document::kDigit1),
                                             document_->pattern(Document::kDigit2),
                                             document_->pattern(Document::kMatrix)};
    return quorvane::windowState(patterns);
}

// Replaces the displays selected by which and leaves the others alone. Whatever their number, the
// replacements form one step, so a single undo takes them all back.
void Main::setDisplayState(const quorvane::DisplayState& state, std::int64_t which) {
    const std::array<quorvane::BitPattern, 3> patterns = quorvane::windowPatterns(state);
    beginBatch();
    document_->beginStep();
    for (const std::int64_t display : {quorvane::kDigit1, quorvane::kDigit2, quorvane::kMatrix}) {
        if (quorvane::selects(which, display)) {
            document_->setPattern(static_cast<int>(display - 1),
                                  patterns[static_cast<std::size_t>(display - 1)]);
        }
    }
    document_->endStep();
    refresh(which);
    endBatch();
}

void Main::showStatus(const QString& text) {
    lStatus->setText(text);
    // Every message is also said to a screen reader, the same one twice too (a second Copy).
    announceOn(lStatus, text);
}

// Speaks the text without showing it; the status label only serves as the source of the
// announcement.
void Main::announce(const QString& text) {
    announceOn(lStatus, text);
}

void Main::showMatrixPreview(const quorvane::MatrixState& frame) {
    quorvane::DisplayState shown;
    shown.mtbm = frame;
    // Only the matrix entry, index 2, is used; the digits of the temporary state are ignored. The
    // document's previewChanged signal then recolours the board.
    document_->showPreview(Document::kMatrix, quorvane::windowPatterns(shown)[2]);
}

void Main::endMatrixPreview() {
    document_->endPreview(Document::kMatrix);
}

bool Main::previewingMatrix() const {
    return document_->preview(Document::kMatrix) != nullptr;
}

void Main::connectDocument() {
    connect(document_, &Document::patternChanged, this,
            [this](int display) { patternChanged(display); });
    // A preview changes what the matrix shows, not its pattern, its mask or its history.
    connect(document_, &Document::previewChanged, this, [this](int display) {
        UpdateFills(display + 1);
        if (board_) {
            update(board_->takeChangedArea());
        }
    });
    connect(document_, &Document::historyChanged, this, [this] {
        undoAction_->setEnabled(document_->history().canUndo());
        redoAction_->setEnabled(document_->history().canRedo());
    });
    connect(document_, &Document::wiringChanged, this, [this](int display) {
        // A new wiring changes how a pattern is written as a mask, not which elements are lit, so
        // the field is rewritten and the board is not recoloured.
        showWiring(display + 1);
        CalculateMasks(display + 1);
    });
    // A save that failed stays in the status line until a later one succeeds, and is said to a
    // screen reader as any message.
    connect(store_, &DocumentStore::problem, lStatus, [this](const QString& text) {
        lStatus->setStanding(text);
        announce(text);
    });
    // The label is the context of both store connections, so they end with the label they write
    // to.
    connect(store_, &DocumentStore::problemMended, lStatus, [this] { lStatus->setStanding({}); });
}

void Main::patternChanged(int display) {
    // The index goes straight into an array of three, so anything else is dropped first.
    if (display < 0 || display >= 3) {
        return;
    }
    if (batchDepth_ > 0) {
        // Several changes to one display set the same flag and cost one refresh.
        pendingRefresh_[static_cast<std::size_t>(display)] = true;
        return;
    }
    refresh(display + 1);
}

// Batches nest, and each call needs its endBatch: a return in between would leave later changes
// noted but not shown.
void Main::beginBatch() {
    ++batchDepth_;
}

void Main::endBatch() {
    // With two batches open, the first call lowers the depth to 1 and returns; the second reaches
    // 0 and refreshes. A call without an open batch does nothing, so the depth cannot fall below
    // zero.
    if (batchDepth_ == 0 || --batchDepth_ > 0) {
        return;
    }
    // The flags are emptied before the loop, so the next batch starts without old notes.
    const std::array<bool, 3> pending = std::exchange(pendingRefresh_, {});
    for (std::size_t k = 0; k < pending.size(); ++k) {
        if (pending[k]) {
            refresh(static_cast<std::int64_t>(k + 1));
        }
    }
}

bool Main::saveChangedPatterns() {
    return store_->saveChangedPatterns();
}
