#pragma once

#include <QObject>
#include <QPointer>

#include <array>

#include "window_displays.h"

class Document;
class MatrixWiringRow;
class QGridLayout;
class QWidget;
class SegmentWiringRow;

// The wiring of the main window's three displays as rows of a form: each digit's bit order
// (built-in, reversed or typed) and active-low, the matrix's lines, bit and value order and
// active-low. The controls change the document's wirings and show them however they change.
class WiringControls : public QObject {
    Q_OBJECT

  public:
    // Adds the rows to `grid` from `row` on (which it moves past them), their controls children
    // of `parent`, which owns this too.
    WiringControls(Document* document, QWidget* parent, QGridLayout& grid, int& row);

    // Shows the wirings the document holds.
    void showAll();

  private:
    void setWiring(int display, const auto& wiring);

    QPointer<Document> document_;
    std::array<SegmentWiringRow*, 2> digits_{};
    MatrixWiringRow* matrix_ = nullptr;
};
