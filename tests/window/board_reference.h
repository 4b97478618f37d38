#pragma once

// The board as the window draws it, painted alone for the reference pictures in data/ and the
// test that compares the board with them: the window's LED colours and background for the
// light or the dark appearance, a pattern with lit and dark elements on every display.
#include <QColor>
#include <QImage>
#include <QString>

#include "display_state.h"
#include "led_board.h"

class App;

struct BoardAppearance {
    LedBoard::Colours colours;
    QColor background;
};

// Puts `app` into the light or the dark appearance and reads the colours the window takes
// from it (App's LED colours, the palette's window colour behind the board).
BoardAppearance boardAppearance(App& app, bool dark);

// Some elements lit on each display: on the digits bars of every direction, a diagonal and the
// point; on the matrix a pattern that leaves lit and dark LEDs side by side in rows, columns
// and corners.
quorvane::DisplayState referencePattern();

// The board with referencePattern() lit, painted on the window's 900 x 450 area at `ratio`.
QImage paintReferenceBoard(const BoardAppearance& appearance, int ratio);

// "board_light_1.png" ... "board_dark_2.png".
QString referenceFileName(bool dark, int ratio);
