#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QWidget;

// What a side panel needs of the window that shows it, beyond the document it edits: the
// status line, the displays' keyboard focus stops and the characters typed on them. Displays
// are numbered as in the document.
class PanelHost : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;
    ~PanelHost() override;

    // Shows a text in the status line (an empty one clears it).
    virtual void showStatus(const QString& text) = 0;
    // The focus stop of a display; null for a display the window does not show.
    virtual QWidget* displayView(int display) const = 0;
    // The display whose focus stop had the keyboard focus last, if any did; a panel built
    // later starts on it.
    virtual std::optional<int> lastFocusedDisplay() const { return std::nullopt; }

  signals:
    // A printable key typed while a display has the focus.
    void characterTyped(int display, const QString& text);
};
