// Main's record of changes: undo and redo of the displays, and the automatic save of the
// patterns shortly after each change.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>

#include "app.h"
#include "led_board.h"
#include "main_window.h"
#include "mask_text.h"
#include "preferences.h"
#include "stored_settings.h"

namespace {

enum class Step { Back, Forward };

// Undo or redo in the text of a focused pattern field: a key the field does not take itself
// (Ctrl+Y) still means the field's text there.
void stepFieldText(QWidget* field, Step step) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        step == Step::Back ? line->undo() : line->redo();
    } else {
        auto* text = static_cast<QTextEdit*>(field);
        step == Step::Back ? text->undo() : text->redo();
    }
}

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

void Main::buildHistoryActions() {
    undoAction_ = new QAction(QStringLiteral("Undo"), this);
    undoAction_->setShortcuts(withExtra(QKeySequence::Undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}));
    redoAction_ = new QAction(QStringLiteral("Redo"), this);
    // Ctrl+Shift+Z first, as Linux desktops show it; Ctrl+Y works too.
    QList<QKeySequence> redoKeys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    for (const QKeySequence& key :
         withExtra(QKeySequence::Redo, {QKeySequence(Qt::CTRL | Qt::Key_Y)})) {
        if (!redoKeys.contains(key)) {
            redoKeys.append(key);
        }
    }
    redoAction_->setShortcuts(redoKeys);
    for (QAction* action : {undoAction_, redoAction_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(false);
        addAction(action);
    }
    connect(undoAction_, &QAction::triggered, this, &Main::undo);
    connect(redoAction_, &QAction::triggered, this, &Main::redo);

    autosave_ = new QTimer(this);
    autosave_->setSingleShot(true);
    autosave_->setInterval(kAutosaveDelayMs);
    connect(autosave_, &QTimer::timeout, this, [this] {
        if (!saveChangedPatterns() && !autosaveFailureShown_) {
            autosaveFailureShown_ = true;
        }
    });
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
    if (QWidget* field = focusedMaskField()) {
        stepFieldText(field, step);
        return;
    }
    const quorvane::DisplayState before = state_;
    if (const auto restored = step == Step::Back ? history_.undo() : history_.redo()) {
        lStatus->clear();
        state_ = *restored;
        refresh(quorvane::kAllDisplays);
        noteChange(before, false);
    }
}

void Main::setDisplayState(const quorvane::DisplayState& state, std::int64_t which) {
    const quorvane::DisplayState before = state_;
    if (quorvane::selects(which, quorvane::kDigit1)) {
        state_.d1bm = state.d1bm;
    }
    if (quorvane::selects(which, quorvane::kDigit2)) {
        state_.d2bm = state.d2bm;
    }
    if (quorvane::selects(which, quorvane::kMatrix)) {
        state_.mtbm = state.mtbm;
    }
    refresh(which);
    noteChange(before);
}

void Main::showStatus(const QString& text) {
    lStatus->setText(text);
}

void Main::showMatrixPreview(const quorvane::MatrixState& frame) {
    matrixPreview_ = frame;
    UpdateFills(quorvane::kMatrix);
    // The LEDs that the frame shows otherwise than before.
    if (board_) {
        update(board_->takeChangedArea());
    }
}

void Main::endMatrixPreview() {
    if (!matrixPreview_) {
        return;
    }
    matrixPreview_.reset();
    UpdateFills(quorvane::kMatrix);
    if (board_) {
        update(board_->takeChangedArea());
    }
    emit matrixPreviewEnded();
}

void Main::noteChange(const quorvane::DisplayState& before, bool record) {
    if (quorvane::sameLitElements(before, state_)) {
        return;
    }
    // An edit ends a preview: the edited pattern is what the matrix must show.
    endMatrixPreview();
    if (record && !pressStartsStroke_) {
        history_.record(before, state_);
    }
    undoAction_->setEnabled(history_.canUndo());
    redoAction_->setEnabled(history_.canRedo());
    autosave_->start();
    emit displaysChanged();
}

void Main::recordStep(const quorvane::DisplayState& before) {
    history_.record(before, state_);
    undoAction_->setEnabled(history_.canUndo());
    redoAction_->setEnabled(history_.canRedo());
}

std::vector<std::pair<QString, QString>> Main::patternTexts() const {
    using quorvane::Notation;
    return {{quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("d1")),
             QString::fromStdString(quorvane::d1Text(state_, Notation::Dec))},
            {quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("d2")),
             QString::fromStdString(quorvane::d2Text(state_, Notation::Dec))},
            {quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("mt")),
             QString::fromStdString(quorvane::mtText(state_.mtbm, Notation::Dec))}};
}

bool Main::saveChangedPatterns() {
    autosave_->stop();
    classPreferences* store = preferences();
    if (store == nullptr) {
        return false;
    }
    std::vector<std::pair<QString, QString>> changed;
    for (auto& [key, text] : patternTexts()) {
        const auto stored = storedTexts_.find(key);
        if (stored == storedTexts_.end() || stored->second != text) {
            changed.emplace_back(key, text);
        }
    }
    if (changed.empty()) {
        return true;
    }
    QString error;
    if (!store->setStringValues(changed, &error)) {
        // Reported once per run: the close still writes, and shows its message boxes.
        if (!autosaveFailureShown_) {
            autosaveFailureShown_ = true;
            lStatus->setText(QStringLiteral("The patterns could not be saved: ") + error);
        }
        return false;
    }
    for (auto& [key, text] : changed) {
        storedTexts_[key] = text;
    }
    return true;
}
