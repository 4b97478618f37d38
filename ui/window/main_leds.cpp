// Main's side of the LED board: making it at the opening, recolouring it from the display
// model, painting it and acting on presses.
#include <QLabel>
#include <QPainter>

#include <stdexcept>

#include "app.h"
#include "display_edit.h"
#include "led_board.h"
#include "main_window.h"

namespace {

App& application() {
    App* app = App::instance();
    if (app == nullptr) {
        throw std::logic_error("the main window needs the application object");
    }
    return *app;
}

LedBoard::Colours boardColours(const App& app) {
    return {app.cSelected, app.cDefault, app.cBorder};
}

}  // namespace

void Main::buildShapes() {
    state_ = quorvane::DisplayState{};
    board_ = std::make_unique<LedBoard>(boardColours(application()));
}

void Main::UpdateFills(std::int64_t which) {
    if (!board_) {
        return;
    }
    const LedBoard::Colours colours = boardColours(application());
    quorvane::DisplayState shown = state_;
    if (matrixPreview_) {
        shown.mtbm = *matrixPreview_;
    }
    if (colours != board_->colours()) {
        board_->setColours(colours, shown);
    } else {
        board_->recolour(shown, which);
    }
}

void Main::Event_Paint(QPainter& painter) {
    board_->paint(painter);
}

bool Main::Event_MouseDown(std::int64_t x, std::int64_t y) {
    lStatus->clear();
    const quorvane::DisplayState before = state_;
    if (board_) {
        for (const LedBoard::ElementRef& hit :
             board_->hitsAt(static_cast<double>(x), static_cast<double>(y))) {
            const auto k = static_cast<std::size_t>(hit.index);
            if (hit.display == quorvane::kDigit1) {
                quorvane::toggleElement(state_.d1bm[k]);
            } else if (hit.display == quorvane::kDigit2) {
                quorvane::toggleElement(state_.d2bm[k]);
            } else {
                // The keys as they are at this moment, not as the press carried them.
                const Qt::KeyboardModifiers keys = liveModifiers();
                quorvane::pressMatrixLed(state_.mtbm, hit.index % quorvane::kMatrixSize,
                                         hit.index / quorvane::kMatrixSize,
                                         keys.testFlag(Qt::ShiftModifier),
                                         keys.testFlag(Qt::ControlModifier));
            }
        }
    }
    refresh(quorvane::kAllDisplays);
    noteChange(before);
    return false;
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
    return board_->position(quorvane::kMatrix, j * quorvane::kMatrixSize + i);
}
