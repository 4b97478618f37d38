#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>

#include "bit_order_text.h"
#include "display_values.h"
#include "window_displays.h"

class Document;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The wiring of the main window's three displays as rows of a form: each digit's bit order
// (built-in, reversed or typed) and active-low, the matrix's lines, bit and value order and
// active-low. Under each digit its bit positions show the element each drives, from the end
// the user writes the orders from (one choice for both), with the mask of the digit's pattern
// through the wiring. The
// controls change the document's wirings and show them however they change.
class WiringControls : public QObject {
    Q_OBJECT

  public:
    // Adds the rows to `grid` from `row` on (which it moves past them), their controls children
    // of `parent`, which owns this too.
    WiringControls(Document* document, QWidget* parent, QGridLayout& grid, int& row);

    // Shows the wirings the document holds.
    void showAll();

  private:
    void showWiring(std::int64_t display);
    void showMatrixCaptions();
    void bitOrderChosen(quorvane::DisplayKind digit);
    void customOrderEdited(quorvane::DisplayKind digit, const QString& text);
    void digitActiveLowToggled(quorvane::DisplayKind digit, bool activeLow);
    void matrixWiringChosen();
    void writtenFromChosen();
    // The bit positions and the mask of a digit's pattern through its wiring.
    void showBits(quorvane::DisplayKind digit);
    void showMask(quorvane::DisplayKind digit);
    quorvane::WrittenFrom writtenFrom() const;
    // The document's wirings; the built-in ones without the document.
    quorvane::SegmentWiring digitWiring(quorvane::DisplayKind digit) const;
    quorvane::MatrixWiring matrixWiring() const;
    void setWiring(int display, const quorvane::DisplayWiring& wiring);

    QPointer<Document> document_;
    std::array<QComboBox*, 2> bitOrders_{};
    std::array<QLineEdit*, 2> customOrders_{};
    std::array<QLabel*, 2> orderProblems_{};
    std::array<QCheckBox*, 2> activeLow_{};
    QComboBox* writtenFrom_ = nullptr;
    std::array<QLabel*, 2> bits_{};
    std::array<QLabel*, 2> masks_{};
    QComboBox* matrixLines_ = nullptr;
    QComboBox* matrixMsb_ = nullptr;
    QComboBox* matrixOrder_ = nullptr;
    QCheckBox* matrixActiveLow_ = nullptr;
};
