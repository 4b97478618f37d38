#include "wiring_controls.h"

#include <QGridLayout>
#include <QLabel>

#include <variant>

#include "document.h"
#include "matrix_wiring_row.h"
#include "panel_form.h"
#include "segment_wiring_row.h"

namespace {

using namespace panel_form;
using quorvane::DisplayKind;

constexpr std::array<DisplayKind, 2> kDigits = {DisplayKind::Digit1, DisplayKind::Digit2};

using panel_form::indexOf;
using panel_form::slot;

}  // namespace

WiringControls::WiringControls(Document* document, QWidget* parent, QGridLayout& grid, int& row)
    : QObject(parent), document_(document) {
    grid.addWidget(heading(QStringLiteral("Wiring"), parent), row, 0, 1, 5);
    ++row;
    static const char* const kSuffixes[] = {"D1", "D2"};
    for (const DisplayKind digit : kDigits) {
        const std::size_t k = slot(digit);
        auto* digitRow =
            new SegmentWiringRow(parent, title(digit), QString::fromLatin1(kSuffixes[k]), false);
        digitRow->addTo(grid, row, title(digit));
        digits_[k] = digitRow;
        connect(digitRow, &SegmentWiringRow::wiringChosen, this,
                [this, digit](const quorvane::SegmentWiring& wiring) {
                    setWiring(indexOf(digit), wiring);
                });
    }
    matrix_ = new MatrixWiringRow(parent, QStringLiteral("Matrix"), QString(),
                                  QStringLiteral("The order of the eight values"));
    matrix_->addTo(grid, row, QStringLiteral("Matrix"));
    connect(matrix_, &MatrixWiringRow::wiringChosen, this,
            [this](const quorvane::MatrixWiring& wiring) { setWiring(Document::kMatrix, wiring); });
    showAll();
    if (document_) {
        connect(document_, &Document::wiringChanged, this, &WiringControls::showAll);
    }
}

void WiringControls::showAll() {
    for (const DisplayKind digit : kDigits) {
        const quorvane::DisplayWiring* wiring =
            document_ ? document_->wiring(indexOf(digit)) : nullptr;
        const auto* wired =
            wiring != nullptr ? std::get_if<quorvane::SegmentWiring>(wiring) : nullptr;
        digits_[slot(digit)]->show(
            wired != nullptr
                ? *wired
                : quorvane::SegmentWiring::builtIn(quorvane::descriptionOf(digit).segmentSet()));
    }
    const quorvane::DisplayWiring* wiring =
        document_ ? document_->wiring(Document::kMatrix) : nullptr;
    const auto* wired = wiring != nullptr ? std::get_if<quorvane::MatrixWiring>(wiring) : nullptr;
    matrix_->show(wired != nullptr ? *wired : quorvane::MatrixWiring{});
}

void WiringControls::setWiring(int display, const auto& wiring) {
    if (document_) {
        document_->setWiring(display, wiring);
    }
}
