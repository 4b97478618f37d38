#pragma once

#include <QString>

#include <cstddef>

#include "led_board.h"
#include "window_displays.h"

class QLabel;
class StatusTextLabel;
class QWidget;

// Small pieces of the side panels' forms, so that every panel words and shows them alike.
namespace panel_form {

// The document's number of a window display (Document::kDigit1 ...), and the same as an index
// of the panels' arrays of controls.
int indexOf(quorvane::DisplayKind display);
std::size_t slot(quorvane::DisplayKind display);
// "seven-segment", "fifteen-segment", "matrix": how sentences call a display's set.
QString noun(quorvane::DisplayKind display);
// "Seven-segment", "Fifteen-segment", "Matrix": the start of the controls' accessible names.
QString title(quorvane::DisplayKind display);
// A control's accessible name: "<title> <what>" ("Seven-segment bit order"), or `what` with a
// capital first letter ("Bit order") when the title is empty.
QString spokenName(const QString& title, const QString& what);
// The text in curly quotes.
QString quoted(const QString& text);
// One line of a form: a caption for the eye; the control's accessible name is set on its own.
QLabel* caption(const QString& text, QWidget* parent);
QLabel* heading(const QString& text, QWidget* parent);
// A hidden, word-wrapped line under a control for what is wrong with its text.
QLabel* problemLabel(const QString& objectName, const QString& accessibleName, QWidget* parent);
// A word-wrapped line of plain text that changes as things go on (a status, a step), read by a
// screen reader under its accessible name and reachable with Tab to read it again.
StatusTextLabel* messageLabel(const QString& objectName, const QString& accessibleName,
                              QWidget* parent);
// Shows `text` with a warning sign, or hides the line for an empty text.
void showProblem(QLabel* label, const QString& text);
// The colours of the pictures of patterns: the application's, or the first version's
// defaults without an application object.
LedBoard::Colours pictureColours();

}  // namespace panel_form
