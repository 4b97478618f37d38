#include "board_reference.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include "app.h"
#include "appearance.h"

BoardAppearance boardAppearance(App& app, bool dark) {
    setDarkAppearanceOverride(dark);
    app.refreshAppearance();
    return {{app.cSelected, app.cDefault, app.cBorder},
            QApplication::palette().color(QPalette::Window)};
}

quorvane::DisplayState referencePattern() {
    quorvane::DisplayState state;
    // a, c, d, g and the point; b, e and f dark.
    state.d1bm = {1, 0, 1, 1, 0, 0, 1, 1};
    // b, g1, the upper diagonals h and j, the lower centre bar l, the point.
    state.d2bm = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    for (int i = 0; i < quorvane::kMatrixSize; ++i) {
        for (int j = 0; j < quorvane::kMatrixSize; ++j) {
            const bool lit = (i + 2 * j) % 3 == 0 || i == j;
            state.mtbm[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = lit ? 1 : 0;
        }
    }
    return state;
}

QImage paintReferenceBoard(const BoardAppearance& appearance, int ratio) {
    LedBoard board(appearance.colours);
    board.recolour(referencePattern(), quorvane::kAllDisplays);
    QImage image(900 * ratio, 450 * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(appearance.background);
    QPainter painter(&image);
    board.paint(painter);
    return image;
}

QString referenceFileName(bool dark, int ratio) {
    return QStringLiteral("board_%1_%2.png")
        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
        .arg(ratio);
}
