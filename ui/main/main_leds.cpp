// The LED shapes of Main: building them, recolouring them from the display model, drawing
// them, and finding the element under a press.
#include <QLabel>
#include <QPainter>

#include <optional>
#include <stdexcept>

#include "app.h"
#include "display_edit.h"
#include "led_shapes.h"
#include "main_window.h"

namespace {

using quorvane::kDigit1Elements;
using quorvane::kDigit2Elements;
using quorvane::kMatrixSize;

// Used as written: a hair short of pi/2 and pi/10.
constexpr double kBarRotation = 1.570763;
constexpr double kDiagonalRotation = 0.3141526;

const QColor kBorder{0x00, 0x00, 0x00};

App& application() {
    App* app = App::instance();
    if (app == nullptr) {
        throw std::logic_error("the main window needs the application object");
    }
    return *app;
}

struct Copy {
    int source;  // element of digit 1 whose settings are copied
    int dx;      // drawing position relative to the digit's origin
    int dy;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> rotation;
};

// Digit 1 elements 1-7, copied from element 0.
constexpr Copy kDigit1Copies[] = {
    {0, 120, 60, {}, {}, 0.0},   {0, 120, 180, {}, {}, 0.0}, {0, 60, 240, {}, {}, {}},
    {0, 0, 180, {}, {}, 0.0},    {0, 0, 60, {}, {}, 0.0},    {0, 60, 120, {}, {}, {}},
    {0, 150, 240, {}, 16.0, {}},
};

// Digit 2 elements 0-14, each copied from a digit 1 element.
constexpr Copy kDigit2Copies[] = {
    {0, 60, 0, {}, {}, {}},
    {1, 120, 60, {}, {}, {}},
    {2, 120, 180, {}, {}, {}},
    {3, 60, 240, {}, {}, {}},
    {4, 0, 180, {}, {}, {}},
    {5, 0, 60, {}, {}, {}},
    {6, 33, 120, {}, 46.0, {}},
    {6, 87, 120, {}, 46.0, {}},
    {1, 30, 60, 12.0, {}, -kDiagonalRotation},
    {1, 60, 60, 12.0, {}, {}},
    {1, 90, 60, 12.0, {}, kDiagonalRotation},
    {1, 30, 180, 12.0, {}, kDiagonalRotation},
    {1, 60, 180, 12.0, {}, {}},
    {1, 90, 180, 12.0, {}, -kDiagonalRotation},
    {7, 150, 240, {}, {}, {}},
};
static_assert(std::size(kDigit1Copies) == kDigit1Elements - 1);
static_assert(std::size(kDigit2Copies) == kDigit2Elements);

void applyChanges(RoundRectShape& shape, const Copy& copy) {
    if (copy.width) {
        shape.setWidth(*copy.width);
    }
    if (copy.height) {
        shape.setHeight(*copy.height);
    }
    if (copy.rotation) {
        shape.setRotation(*copy.rotation);
    }
}

}  // namespace

void Main::buildShapes() {
    App& app = application();

    d1xo = 50;
    d1yo = 50;
    for (int k = 0; k < kDigit1Elements; ++k) {
        state_.d1bm[k] = 0;
        d1[k] = std::make_unique<RoundRectShape>();
    }
    RoundRectShape& first = *d1[0];
    first.setRotation(kBarRotation);
    first.setWidth(14);
    first.setHeight(100);
    first.setBorderColor(kBorder);
    first.setFillColor(app.cDefault);
    first.setCornerHeight(15);
    first.setCornerWidth(15);
    first.setBorderWidth(2.5);
    d1xoff[0] = d1xo + 60;
    d1yoff[0] = d1yo;
    for (int k = 1; k < kDigit1Elements; ++k) {
        const Copy& copy = kDigit1Copies[k - 1];
        app.CloneInto(d1[copy.source].get(), d1[k].get());
        applyChanges(*d1[k], copy);
        d1xoff[k] = d1xo + copy.dx;
        d1yoff[k] = d1yo + copy.dy;
    }

    d2xo = 300;
    d2yo = 50;
    for (int k = 0; k < kDigit2Elements; ++k) {
        state_.d2bm[k] = 0;
        d2[k] = std::make_unique<RoundRectShape>();
    }
    for (int k = 0; k < kDigit2Elements; ++k) {
        const Copy& copy = kDigit2Copies[k];
        app.CloneInto(d1[copy.source].get(), d2[k].get());
        applyChanges(*d2[k], copy);
        d2xoff[k] = d2xo + copy.dx;
        d2yoff[k] = d2yo + copy.dy;
    }

    mxo = 550;
    myo = 50;
    msp = 34;
    for (int i = 0; i < kMatrixSize; ++i) {
        for (int j = 0; j < kMatrixSize; ++j) {
            state_.mtbm[i][j] = 0;
            auto led = std::make_unique<OvalShape>();
            led->setWidth(20);
            led->setHeight(20);
            led->setBorderColor(kBorder);
            led->setFillColor(app.cDefault);
            led->setBorderWidth(2.5);
            mt[i][j] = std::move(led);
            mtxoff[i][j] = mxo + i * msp;
            mtyoff[i][j] = myo + j * msp;
        }
    }
    shapesBuilt_ = true;
}

void Main::UpdateFills(std::int64_t which) {
    if (!shapesBuilt_) {
        return;
    }
    const App& app = application();
    auto colour = [&app](std::int64_t element) {
        return quorvane::isLit(element) ? app.cSelected : app.cDefault;
    };
    if (quorvane::selects(which, quorvane::kDigit1)) {
        for (int k = 0; k < kDigit1Elements; ++k) {
            d1[k]->setFillColor(colour(state_.d1bm[k]));
        }
    }
    if (quorvane::selects(which, quorvane::kDigit2)) {
        for (int k = 0; k < kDigit2Elements; ++k) {
            d2[k]->setFillColor(colour(state_.d2bm[k]));
        }
    }
    if (quorvane::selects(which, quorvane::kMatrix)) {
        for (int i = 0; i < kMatrixSize; ++i) {
            for (int j = 0; j < kMatrixSize; ++j) {
                mt[i][j]->setFillColor(colour(state_.mtbm[i][j]));
            }
        }
    }
}

void Main::Event_Paint(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < kDigit1Elements; ++k) {
        d1[k]->draw(painter, static_cast<double>(d1xoff[k]), static_cast<double>(d1yoff[k]));
    }
    for (int k = 0; k < kDigit2Elements; ++k) {
        d2[k]->draw(painter, static_cast<double>(d2xoff[k]), static_cast<double>(d2yoff[k]));
    }
    for (int i = 0; i < kMatrixSize; ++i) {
        for (int j = 0; j < kMatrixSize; ++j) {
            mt[i][j]->draw(painter, static_cast<double>(mtxoff[i][j]),
                           static_cast<double>(mtyoff[i][j]));
        }
    }
}

bool Main::Event_MouseDown(std::int64_t x, std::int64_t y) {
    lStatus->clear();
    if (shapesBuilt_) {
        for (int k = 0; k < kDigit1Elements; ++k) {
            if (d1[k]->contains(static_cast<double>(x - d1xoff[k]),
                                static_cast<double>(y - d1yoff[k]))) {
                quorvane::toggleElement(state_.d1bm[k]);
            }
        }
        for (int k = 0; k < kDigit2Elements; ++k) {
            if (d2[k]->contains(static_cast<double>(x - d2xoff[k]),
                                static_cast<double>(y - d2yoff[k]))) {
                quorvane::toggleElement(state_.d2bm[k]);
            }
        }
        for (int i = 0; i < kMatrixSize; ++i) {
            for (int j = 0; j < kMatrixSize; ++j) {
                if (mt[i][j]->contains(static_cast<double>(x - mtxoff[i][j]),
                                       static_cast<double>(y - mtyoff[i][j]))) {
                    // The keys as they are at this moment, not as the press carried them.
                    const Qt::KeyboardModifiers keys = liveModifiers();
                    quorvane::pressMatrixLed(state_.mtbm, i, j, keys.testFlag(Qt::ShiftModifier),
                                             keys.testFlag(Qt::ControlModifier));
                }
            }
        }
    }
    refresh(quorvane::kAllDisplays);
    return false;
}

const RoundRectShape* Main::d1Shape(int k) const {
    return k >= 0 && k < kDigit1Elements ? d1[k].get() : nullptr;
}

const RoundRectShape* Main::d2Shape(int k) const {
    return k >= 0 && k < kDigit2Elements ? d2[k].get() : nullptr;
}

const OvalShape* Main::mtShape(int i, int j) const {
    if (i < 0 || i >= kMatrixSize || j < 0 || j >= kMatrixSize) {
        return nullptr;
    }
    return mt[i][j].get();
}

QPoint Main::d1Position(int k) const {
    if (k < 0 || k >= kDigit1Elements) {
        return {};
    }
    return QPoint(static_cast<int>(d1xoff[k]), static_cast<int>(d1yoff[k]));
}

QPoint Main::d2Position(int k) const {
    if (k < 0 || k >= kDigit2Elements) {
        return {};
    }
    return QPoint(static_cast<int>(d2xoff[k]), static_cast<int>(d2yoff[k]));
}

QPoint Main::mtPosition(int i, int j) const {
    if (i < 0 || i >= kMatrixSize || j < 0 || j >= kMatrixSize) {
        return {};
    }
    return QPoint(static_cast<int>(mtxoff[i][j]), static_cast<int>(mtyoff[i][j]));
}
