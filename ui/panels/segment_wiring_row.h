#pragma once

#include <QObject>
#include <QString>

#include "segment_wiring.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The wiring of segment digits as a row of a form: the bit order (built-in, reversed or typed
// as element names), active-low and, for a module of several digits, which digit the first
// value drives. It shows a wiring and says which one the user chose; whoever owns it puts the
// choice in the document and shows what the document holds.
class SegmentWiringRow : public QObject {
    Q_OBJECT

  public:
    // The controls' accessible names begin with `title` ("Seven-segment bit order"), or are
    // plain ("Bit order") for an empty title; their object names end with `objectSuffix`
    // ("bitOrderD1"). Children of `parent`, which owns this too.
    SegmentWiringRow(QWidget* parent, const QString& title, const QString& objectSuffix,
                     bool withDigitOrder);

    // Adds the controls to `grid` at `row` under `caption`, and their problem line below
    // (moving `row` past both).
    void addTo(QGridLayout& grid, int& row, const QString& caption);
    // Shows `wiring`; the digit order only counts for a module of more than one digit.
    void show(const quorvane::SegmentWiring& wiring, int digits = 1);
    const quorvane::SegmentWiring& shown() const { return shown_; }
    void setVisible(bool visible);

  signals:
    void wiringChosen(const quorvane::SegmentWiring& wiring);

  private:
    void bitOrderChosen();
    void customOrderEdited(const QString& text);

    quorvane::SegmentWiring shown_;
    QWidget* parent_ = nullptr;
    QLabel* caption_ = nullptr;
    QComboBox* bitOrder_ = nullptr;
    QLineEdit* customOrder_ = nullptr;
    QLabel* orderProblem_ = nullptr;
    QCheckBox* activeLow_ = nullptr;
    QComboBox* digitOrder_ = nullptr;
    QLabel* digitCaption_ = nullptr;
};
