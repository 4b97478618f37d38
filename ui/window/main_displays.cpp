// Main's handling of the displays beyond a single press: drag strokes, the keyboard through
// the display views, their focus mark and context menus, and the side panel.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>

#include "control_table.h"
#include "display_view.h"
#include "document.h"
#include "led_board.h"
#include "main_window.h"
#include "stroke.h"
#include "utf8_qstring.h"
#include "window_displays.h"

namespace {

// Joins the three display views to the document and the LED board. A view's signal ends in a
// method that takes the display's number, changes the document and refreshes the window, while
// mouse moves feed a stroke that pressAt has begun. Display numbers run from 1, but the document's
// indexes, views_ and the tables below run from 0, so display - 1 is the step between them. Bounds
// and hits come from the board, which may not exist yet or any more, so it is checked before use.
const char* const kDisplayNames[] = {"Seven-segment display", "Fifteen-segment display",
                                     "Matrix display"};
// The mask fields of the displays, whose accessible names name the masks.
const char* const kMaskFields[] = {"d1Out", "d2Out", "mtOUt"};

}  // namespace

// The views are children of the window, which destroys them; views_ only points to them. A view
// made before the board gets an empty rectangle.
void Main::buildDisplayViews() {
    for (const std::int64_t display : {quorvane::kDigit1, quorvane::kDigit2, quorvane::kMatrix}) {
        auto* view = new DisplayView(display, this);
        view->setObjectName(QStringLiteral("display%1").arg(display));
        view->setAccessibleName(QString::fromLatin1(kDisplayNames[display - 1]));
        view->setGeometry(board_ ? board_->displayBounds(display) : QRect());
        views_[static_cast<std::size_t>(display - 1)] = view;
        // The lambdas copy display and view, because they run long after the loop's variables are
        // gone.
        connect(view, &DisplayView::toggleRequested, this,
                [this, display](int element, bool shift, bool control) {
                    pressElement(display, element, shift, control);
                });
        // The mark is drawn inside its element's bounds: a move redraws where it was and where
        // it is, a change of focus where it is. The views lose the focus once more while the
        // window is destroyed, after its board has gone: existing() is no longer this window.
        connect(view, &DisplayView::markMoved, this,
                [this, display, shown = view->markedElement()](int element) mutable {
                    // shown is the lambda's own memory of the last marked element, hence mutable.
                    // A move from element 2 to 5 redraws both bounds and leaves 5 for the next
                    // move; it is updated even when nothing is redrawn.
                    if (existing() == this && board_) {
                        update(QRegion(board_->bounds(display, shown)) +
                               board_->bounds(display, element));
                    }
                    shown = element;
                });
        connect(view, &DisplayView::focusChanged, this, [this, view] {
            if (existing() == this && board_) {
                update(board_->bounds(view->display(), view->markedElement()));
            }
        });
        connect(view, &DisplayView::characterTyped, this, [this, display](const QString& text) {
            // Text typed on the matrix goes no further.
            if (display != quorvane::kMatrix) {
                // The set page looks the character up: built now if it never was.
                sidePage(QStringLiteral("SetPanel"));
                // Emitted after the page is built, since a receiver connected later would miss the
                // signal.
                emit characterTyped(display, text);
            }
        });
        connect(view, &DisplayView::copyRequested, this, [this, display] { copyMask(display); });
        connect(view, &DisplayView::pasteRequested, this,
                [this, display] { pasteOnDisplay(display); });
        connect(view, &DisplayView::menuRequested, this,
                [this, display](const QPoint& at) { displayMenu(display)->popup(at); });
    }
}

// Display numbers outside the range, such as the 0 that displayAt returns for no display, give a
// null pointer.
DisplayView* Main::displayView(std::int64_t display) const {
    if (display < quorvane::kDigit1 || display > quorvane::kMatrix) {
        return nullptr;
    }
    return views_[static_cast<std::size_t>(display - 1)];
}

// An unknown display or an element outside its range changes nothing, not even the status line.
void Main::pressElement(std::int64_t display, int element, bool shift, bool control) {
    const auto kind = quorvane::displayKindOf(display);
    if (!kind || element < 0 || element >= quorvane::elementCount(*kind)) {
        return;
    }
    lStatus->clear();
    // Changes that the document announces during the press are only noted while the batch is open;
    // endBatch then refreshes each noted display once.
    beginBatch();
    document_->press(static_cast<int>(display - 1), element, {shift, control});
    refresh(display);
    endBatch();
    // The element says it is checked; the mask it makes is said after it.
    announce(toQString(quorvane::controls::find(kMaskFields[display - 1])->accessibleName) +
             QLatin1Char(' ') +
             toQString(document_->fieldText(static_cast<int>(display - 1), selectedNotation())));
}

// Copies the text as the mask field shows it, including an edit that Return has not yet taken in.
// The export handlers also report the copy in the status line.
void Main::copyMask(std::int64_t display) {
    if (display == quorvane::kDigit1) {
        bD1Export_Pressed();
    } else if (display == quorvane::kDigit2) {
        bD2Export_Pressed();
    } else if (display == quorvane::kMatrix) {
        bMtExport_Pressed();
    }
}

// Builds a new menu for each request. Undo and Redo are the window's own actions, so they outlive
// the menu and show their current enabled state.
QMenu* Main::displayMenu(std::int64_t display) {
    auto* menu = new QMenu(this);
    // The menu is deleted when it closes: callers pop it up and must not keep the pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("displayMenu"));
    menu->addAction(undoAction_);
    menu->addAction(redoAction_);
    menu->addSeparator();
    auto add = [menu](const QString& text, auto slot, const QKeySequence& keys = {}) {
        QAction* action = menu->addAction(text);
        action->setShortcut(keys);
        // The keys belong to the focused display; the menu only shows them.
        action->setShortcutContext(Qt::WidgetShortcut);
        // With the menu as context, the connection ends when the menu is deleted.
        QObject::connect(action, &QAction::triggered, menu, slot);
        return action;
    };
    add(QStringLiteral("Fill"), [this, display] { fillCommand(display, 1); });
    add(QStringLiteral("Clear"), [this, display] { fillCommand(display, 0); });
    menu->addSeparator();
    add(
        QStringLiteral("Copy mask"), [this, display] { copyMask(display); }, QKeySequence::Copy);
    add(
        QStringLiteral("Paste mask"), [this, display] { pasteOnDisplay(display); },
        QKeySequence::Paste);
    if (display == quorvane::kMatrix) {
        menu->addSeparator();
        add(QStringLiteral("Shift up"), [this] { bMtShftU_Pressed(); });
        add(QStringLiteral("Shift down"), [this] { bMtShftD_Pressed(); });
        add(QStringLiteral("Shift left"), [this] { bMtShftL_Pressed(); });
        add(QStringLiteral("Shift right"), [this] { bMtShftR_Pressed(); });
        // The two rotations name their direction here, whereas bMtRot_Pressed takes it from the
        // Shift key.
        add(QStringLiteral("Rotate clockwise"),
            [this] { runMatrixCommand(quorvane::GridTransform::RotateClockwise); });
        add(QStringLiteral("Rotate counter-clockwise"),
            [this] { runMatrixCommand(quorvane::GridTransform::RotateCounterClockwise); });
        add(QStringLiteral("Invert"), [this] { bMtInvert_Pressed(); });
    }
    return menu;
}

// Takes a point in window coordinates, which the views' geometry shares because they are the
// window's children. Returns 0 when no view contains it.
std::int64_t Main::displayAt(const QPoint& at) const {
    for (const std::int64_t display : {quorvane::kDigit1, quorvane::kDigit2, quorvane::kMatrix}) {
        if (const DisplayView* view = displayView(display); view && view->geometry().contains(at)) {
            return display;
        }
    }
    return 0;
}

void Main::contextMenuEvent(QContextMenuEvent* event) {
    const std::int64_t display = displayAt(event->pos());
    if (display == 0) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // The focus must leave a mask field before the menu opens: stepHistory would otherwise apply
    // Undo to the field's text instead of the display.
    displayView(display)->setFocus(Qt::PopupFocusReason);
    displayMenu(display)->popup(event->globalPos());
    event->accept();
}

// Extends the stroke along the line from its last point to the new one, so a fast drag does not
// skip the elements between two mouse events.
void Main::continueStroke(const QPoint& to) {
    if (!document_->stroking() || !board_) {
        return;
    }
    const int stroked = document_->strokeDisplay();
    // The board numbers displays from 1: a stroke on document index 2 accepts only hits on display
    // 3, and elements of other displays under the pointer are passed over.
    const std::int64_t display = stroked + 1;
    // Stays -1 when the stretch meets no element, and the focus mark then stays where it was.
    int lastEntered = -1;
    beginBatch();
    for (const quorvane::Point& point : quorvane::segmentWalk(
             {static_cast<double>(strokeAt_.x()), static_cast<double>(strokeAt_.y())},
             {static_cast<double>(to.x()), static_cast<double>(to.y())})) {
        for (const LedBoard::ElementRef& hit : board_->hitsAt(point.x, point.y)) {
            if (hit.display == display) {
                document_->strokeEnter(stroked, hit.index);
                lastEntered = hit.index;
            }
        }
    }
    endBatch();
    // The next stretch starts here even if this one met nothing, so the path has no gaps.
    strokeAt_ = to;
    if (lastEntered >= 0) {
        if (DisplayView* view = displayView(display)) {
            view->setMarkedElement(lastEntered);
        }
    }
}

void Main::endStroke() {
    document_->endStroke();
}

// Without an open stroke or with the left button up, the move is left to QWidget.
void Main::mouseMoveEvent(QMouseEvent* event) {
    if (document_->stroking() && event->buttons().testFlag(Qt::LeftButton)) {
        continueStroke(event->position().toPoint());
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void Main::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && document_->stroking()) {
        // The release may lie beyond the last move event, so the remaining stretch is walked
        // before the stroke ends.
        continueStroke(event->position().toPoint());
        endStroke();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Draws the mark only for the view that holds the keyboard focus. The leading :: calls the free
// function of the same name, not this method again.
void Main::paintFocusMark(QPainter& painter) const {
    for (const DisplayView* view : views_) {
        if (view == nullptr || !view->hasFocus() || !board_) {
            continue;
        }
        ::paintFocusMark(painter, board_->bounds(view->display(), view->markedElement()),
                         palette());
    }
}
