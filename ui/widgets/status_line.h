#pragma once

#include <QLabel>
#include <QString>

// A window's status line: the message of the moment, and before it a standing problem (a save
// that failed) that no message replaces until it is mended. The line shows the problem's
// first line; its tool tip, the whole problem.
//
// Without Q_OBJECT of its own, so that the control keeps the class name the window's table
// gives it (QLabel).
class StatusLine : public QLabel {
  public:
    explicit StatusLine(QWidget* parent = nullptr);

    // The message of the moment. These hide QLabel's own on purpose: whatever the window says
    // through a StatusLine keeps the standing problem in view.
    void setText(const QString& message);
    void clear();
    const QString& message() const { return message_; }

    // Empty when there is none.
    void setStanding(const QString& problem);
    const QString& standing() const { return standing_; }

  private:
    void showBoth();

    QString message_;
    QString standing_;
    QString tip_;  // the tool tip while nothing stands
};
