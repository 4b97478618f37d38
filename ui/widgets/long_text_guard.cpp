#include "long_text_guard.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <utility>

LongTextGuard::LongTextGuard(QWidget* field, QWidget* surface, Apply apply)
    : QObject(field), field_(field), surface_(surface), apply_(std::move(apply)) {
    field->installEventFilter(this);
    if (surface != field) {
        surface->installEventFilter(this);
    }
}

LongTextGuard::LongTextGuard(QLineEdit* field, Apply apply)
    : LongTextGuard(field, field, std::move(apply)) {
    line_ = field;
}

// The middle button, drops and the mouse's context menu reach the text area's viewport.
LongTextGuard::LongTextGuard(QTextEdit* area, Apply apply)
    : LongTextGuard(area, area->viewport(), std::move(apply)) {
    area_ = area;
    normalWrap_ = area->wordWrapMode();
    // contentsChange comes before the document is laid out again, so the new text is laid
    // out in the mode that suits its length.
    connect(area->document(), &QTextDocument::contentsChange, this,
            &LongTextGuard::followLineLength);
    followLineLength();
}

void LongTextGuard::followLineLength() {
    const bool longLine = area_->document()->characterCount() > kLongLineLength;
    const QTextOption::WrapMode mode = longLine ? QTextOption::WrapAnywhere : normalWrap_;
    if (area_->wordWrapMode() != mode) {
        area_->setWordWrapMode(mode);
    }
}

bool LongTextGuard::readOnly() const {
    return line_ != nullptr ? line_->isReadOnly() : area_->isReadOnly();
}

QString LongTextGuard::textWithInserted(const QString& incoming, const Insertion& where) const {
    if (line_ != nullptr) {
        QString text = line_->text();
        if (where.overSelection && line_->hasSelectedText()) {
            return text.replace(line_->selectionStart(), line_->selectionLength(), incoming);
        }
        const int at = where.at ? line_->cursorPositionAt(*where.at) : line_->cursorPosition();
        return text.insert(at, incoming);
    }
    QTextCursor cursor = where.at ? area_->cursorForPosition(*where.at) : area_->textCursor();
    if (!where.overSelection) {
        cursor.clearSelection();
    }
    // A plain document counts one position per character and per line break, as its plain
    // text does.
    const int start = cursor.selectionStart();
    return area_->toPlainText().replace(start, cursor.selectionEnd() - start, incoming);
}

bool LongTextGuard::divert(const QString& incoming, const Insertion& where) {
    const qsizetype present =
        line_ != nullptr ? line_->text().size() : area_->document()->characterCount() - 1;
    if (present + incoming.size() <= kOversizedLength) {
        return false;
    }
    const QString text = textWithInserted(incoming, where);
    if (text.size() <= kOversizedLength) {
        return false;
    }
    apply_(text);
    return true;
}

bool LongTextGuard::divertClipboard(QClipboard::Mode mode, const Insertion& where) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection()) {
        return false;
    }
    const QMimeData* data = clipboard->mimeData(mode);
    return data != nullptr && data->hasText() && divert(data->text(), where);
}

void LongTextGuard::pasteFromMenu() {
    if (divertClipboard(QClipboard::Clipboard, {})) {
        return;
    }
    if (line_ != nullptr) {
        line_->paste();
    } else {
        area_->paste();
    }
}

// The field's own menu, with its Paste going through the guard.
bool LongTextGuard::showContextMenu(const QPoint& local, const QPoint& global) {
    QMenu* menu = nullptr;
    QAction* paste = nullptr;
    if (line_ != nullptr) {
        menu = line_->createStandardContextMenu();
        const QString caption = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* action : menu->actions()) {
            if (!caption.isEmpty() && action->text().startsWith(caption)) {
                paste = action;
            }
        }
    } else {
        const QPoint inDocument = local + QPoint(area_->horizontalScrollBar()->value(),
                                                 area_->verticalScrollBar()->value());
        menu = area_->createStandardContextMenu(inDocument);
        paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    }
    if (paste != nullptr) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &LongTextGuard::pasteFromMenu);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(global);
    return true;
}

bool LongTextGuard::eventFilter(QObject* watched, QEvent* event) {
    // Only the members set at construction are used before the event is known to be one of
    // ours: the field also sends events while it is being destroyed.
    QWidget* field = field_;
    QWidget* surface = surface_;
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            if (watched != field || readOnly() || !key.matches(QKeySequence::Paste)) {
                return false;
            }
            // Control+Shift+Insert pastes the selection on X11, as the fields do.
            const bool selection = key.key() == Qt::Key_Insert &&
                                   key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
            return divertClipboard(selection ? QClipboard::Selection : QClipboard::Clipboard, {});
        }
        case QEvent::MouseButtonRelease: {
            const auto& mouse = static_cast<const QMouseEvent&>(*event);
            if (watched != surface || readOnly() || mouse.button() != Qt::MiddleButton) {
                return false;
            }
            // A line edit pastes at its cursor (the press put it there), a text area at the
            // point of release; neither replaces a selection.
            Insertion where{std::nullopt, false};
            if (area_ != nullptr) {
                where.at = mouse.position().toPoint();
            }
            return divertClipboard(QClipboard::Selection, where);
        }
        case QEvent::Drop: {
            auto& drop = static_cast<QDropEvent&>(*event);
            const QMimeData* data = drop.mimeData();
            // A move within the field itself cannot make it longer than it is.
            if (watched != surface || readOnly() || data == nullptr || !data->hasText() ||
                drop.source() == field) {
                return false;
            }
            if (!divert(data->text(), {drop.position().toPoint(), false})) {
                return false;
            }
            drop.setDropAction(Qt::CopyAction);
            drop.accept();
            // Ends the field's drop feedback (its cursor at the drop point).
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(surface, &leave);
            return true;
        }
        case QEvent::ContextMenu: {
            if (watched != field && watched != surface) {
                return false;
            }
            const auto& request = static_cast<const QContextMenuEvent&>(*event);
            QPoint local = request.pos();
            if (area_ != nullptr && watched == field) {
                local = area_->viewport()->mapFrom(area_, local);
            }
            return showContextMenu(local, request.globalPos());
        }
        default:
            return false;
    }
}
