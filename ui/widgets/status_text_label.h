#pragma once

#include <QLabel>
#include <QString>

// A line of status text that a screen reader reaches by its own name ("Board status") and reads
// as text: Qt names a label after its accessible name alone and gives it no text, so a named
// label would hide what it says. Changes are announced as the text changing.
class StatusTextLabel : public QLabel {
    Q_OBJECT

  public:
    StatusTextLabel(const QString& accessibleName, QWidget* parent = nullptr);

    // The text shown, read and announced.
    void setStatus(const QString& text);
};
