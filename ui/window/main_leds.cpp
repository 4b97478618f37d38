// Main's side of the LED board: making it at the opening, recolouring it from the display
// model, painting it and acting on presses.
#include <QLabel>
#include <QPainter>

#include <stdexcept>

#include "app.h"
#include "display_view.h"
#include "document.h"
#include "led_board.h"
#include "main_window.h"

namespace {

// Connects the board, which holds the shapes and finds those under a point, with the document,
// which holds the patterns. UpdateFills carries patterns to the board as colours; pressAt goes the
// other way, turning a point into hits and hits into presses, then refreshes. buildShapes has to
// run before Event_Paint, while the other methods do without a board by skipping it or returning
// an empty value.
App& application() {
    App* app = App::instance();
    if (app == nullptr) {
        throw std::logic_error("the main window needs the application object");
    }
    return *app;
}

// Read anew by each UpdateFills, so colours changed in the application reach the board at the next
// refresh.
LedBoard::Colours boardColours(const App& app) {
    return {app.cSelected, app.cDefault, app.cBorder};
}

}  // namespace

// A second call frees the previous board, and with it the shapes that d1Shape, d2Shape and mtShape
// have handed out.
void Main::buildShapes() {
    board_ = std::make_unique<LedBoard>(boardColours(application()));
}

void Main::UpdateFills(std::int64_t which) {
    if (!board_) {
        return;
    }
    const LedBoard::Colours colours = boardColours(application());
    // What the displays show: a preview in place of a pattern.
    const quorvane::BitPattern shown[] = {document_->shownPattern(Document::kDigit1),
                                          document_->shownPattern(Document::kDigit2),
                                          document_->shownPattern(Document::kMatrix)};
    const quorvane::DisplayState state = quorvane::windowState(shown);
    // New colours concern all displays, so which is ignored in this case; otherwise only the
    // selected displays are recoloured.
    if (colours != board_->colours()) {
        board_->setColours(colours, state);
    } else {
        board_->recolour(state, which);
    }
}

void Main::Event_Paint(QPainter& painter) {
    board_->paint(painter);
}

bool Main::Event_MouseDown(std::int64_t x, std::int64_t y) {
    lStatus->clear();
    pressAt(QPoint(static_cast<int>(x), static_cast<int>(y)), false);
    return false;
}

void Main::pressAt(const QPoint& at, bool stroke) {
    // The keys as the input delivered so far left them (see pressModifiers).
    const Qt::KeyboardModifiers keys = pressModifiers();
    const quorvane::PressModifiers modifiers{keys.testFlag(Qt::ShiftModifier),
                                             keys.testFlag(Qt::ControlModifier)};
    // A stroke still open, for example because its release never arrived, is ended before the new
    // step begins.
    document_->endStroke();
    beginBatch();
    document_->beginStep();
    bool first = true;
    for (const LedBoard::ElementRef& hit :
         board_ ? board_->hitsAt(at.x(), at.y()) : std::vector<LedBoard::ElementRef>()) {
        const int display = static_cast<int>(hit.display - 1);
        // Only the first hit can begin the stroke and take the mark and focus; further elements
        // under the same point get a plain press within the same step.
        if (stroke && first) {
            // The stroke's press; the elements entered afterwards take the state it gave.
            document_->beginStroke(display, hit.index, modifiers);
            strokeAt_ = at;
            if (DisplayView* view = displayView(hit.display)) {
                view->setMarkedElement(hit.index);
                view->setFocus(Qt::MouseFocusReason);
            }
        } else {
            document_->press(display, hit.index, modifiers);
        }
        first = false;
    }
    // With a stroke the step stays open until the button is released.
    document_->endStep();
    refresh(quorvane::kAllDisplays);
    endBatch();
}

const RoundRectShape* Main::d1Shape(int k) const {
    return board_ ? static_cast<const RoundRectShape*>(board_->shape(quorvane::kDigit1, k))
                  : nullptr;
}

const RoundRectShape* Main::d2Shape(int k) const {
    return board_ ? static_cast<const RoundRectShape*>(board_->shape(quorvane::kDigit2, k))
                  : nullptr;
}

const OvalShape* Main::mtShape(int i, int j) const {
    // Both coordinates are checked, not just the resulting index: i = kMatrixSize with j = 0 would
    // otherwise name the element at i = 0, j = 1.
    if (!board_ || i < 0 || i >= quorvane::kMatrixSize || j < 0 || j >= quorvane::kMatrixSize) {
        return nullptr;
    }
    return static_cast<const OvalShape*>(
        board_->shape(quorvane::kMatrix, j * quorvane::kMatrixSize + i));
}

QPoint Main::d1Position(int k) const {
    return board_ ? board_->position(quorvane::kDigit1, k) : QPoint();
}

QPoint Main::d2Position(int k) const {
    return board_ ? board_->position(quorvane::kDigit2, k) : QPoint();
}

QPoint Main::mtPosition(int i, int j) const {
    if (!board_ || i < 0 || i >= quorvane::kMatrixSize || j < 0 || j >= quorvane::kMatrixSize) {
        return {};
    }
    // i runs fastest: i = 2, j = 1 is element kMatrixSize + 2, as in mtShape.
    return board_->position(quorvane::kMatrix, j * quorvane::kMatrixSize + i);
}
