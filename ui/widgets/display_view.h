#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>

#include "element_navigation.h"

// The keyboard's way into one LED display: a focus stop over the display's area that lets
// mouse presses through to the window (which hit-tests them) and turns keys into requests:
// arrows move the mark, Space or Return toggles the marked element (Shift/Control: the matrix
// row/column rule), Ctrl+C and Ctrl+V copy and paste the mask, other printable keys are typed
// characters. It draws nothing itself; the window draws the mark while it has the focus.
class DisplayView : public QWidget {
    Q_OBJECT

  public:
    DisplayView(std::int64_t display, QWidget* parent);

    std::int64_t display() const { return display_; }
    int markedElement() const { return marked_; }
    // Moves the mark (out-of-range elements are ignored) and asks the window to redraw.
    void setMarkedElement(int element);

  signals:
    void toggleRequested(int element, bool shift, bool control);
    void markMoved(int element);
    void characterTyped(const QString& text);
    void copyRequested();
    void pasteRequested();
    void menuRequested(const QPoint& globalPosition);
    void focusChanged(bool focused);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    std::int64_t display_;
    int marked_ = 0;
};

// The direction of an arrow key; nothing for any other key.
std::optional<quorvane::Direction> arrowDirection(int key);
