/*
 * Keeps four controls in step with one wiring, in both directions. show() puts a wiring into them
 * silently; a choice by the user goes to chosen(), which rewrites the captions, reads all four and
 * emits the whole wiring. The state is in the controls themselves: index 1 stands for columns, the
 * end side and backward order, and index 0 for the other choice. addTo() makes the row's caption
 * and places everything in the owner's grid.
 */
#include "matrix_wiring_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "named_combo_box.h"
#include "panel_form.h"

using namespace panel_form;

// The controls are children of the parent widget and not of this object, so it is the parent that
// deletes them.
MatrixWiringRow::MatrixWiringRow(QWidget* parent, const QString& title, const QString& objectSuffix,
                                 const QString& orderTip)
    : QObject(parent) {
    lines_ = new NamedComboBox(parent);
    lines_->setObjectName(QStringLiteral("matrixLines") + objectSuffix);
    lines_->setAccessibleName(spokenName(title, QStringLiteral("values")));
    lines_->setToolTip(QStringLiteral("Whether each value is a row or a column"));
    lines_->addItem(QStringLiteral("Rows"));
    lines_->addItem(QStringLiteral("Columns"));
    msb_ = new NamedComboBox(parent);
    msb_->setObjectName(QStringLiteral("matrixMsb") + objectSuffix);
    msb_->setAccessibleName(spokenName(title, QStringLiteral("most significant bit")));
    msb_->setToolTip(QStringLiteral("Where the most significant bit of a value sits"));
    // Two blank entries, filled by showCaptions(), since their wording depends on the lines while
    // their indexes do not.
    msb_->addItems({QString(), QString()});
    order_ = new NamedComboBox(parent);
    order_->setObjectName(QStringLiteral("matrixOrder") + objectSuffix);
    order_->setAccessibleName(spokenName(title, QStringLiteral("value order")));
    order_->setToolTip(orderTip);
    order_->addItems({QString(), QString()});
    activeLow_ = new QCheckBox(QStringLiteral("Active low"), parent);
    activeLow_->setObjectName(QStringLiteral("matrixActiveLow") + objectSuffix);
    activeLow_->setAccessibleName(spokenName(title, QStringLiteral("active low")));
    activeLow_->setToolTip(QStringLiteral("A 0 bit lights the LED"));
    for (QComboBox* combo : {lines_, msb_, order_}) {
        // The captions change with the lines; the width stays.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(combo == lines_ ? 7 : 10);
        connect(combo, &QComboBox::activated, this, &MatrixWiringRow::chosen);
    }
    connect(activeLow_, &QCheckBox::toggled, this, &MatrixWiringRow::chosen);
    showCaptions();
}

// Makes the caption, which is null until now, and takes columns 0 to 4 of the given row. Call it
// once: a second call would make a second caption.
void MatrixWiringRow::addTo(QGridLayout& grid, int row, const QString& text) {
    caption_ = caption(text, lines_->parentWidget());
    grid.addWidget(caption_, row, 0);
    grid.addWidget(lines_, row, 1);
    grid.addWidget(msb_, row, 2);
    grid.addWidget(order_, row, 3);
    grid.addWidget(activeLow_, row, 4);
}

void MatrixWiringRow::setVisible(bool visible) {
    // The casts give the list a single element type. The caption is missing before addTo(), hence
    // the null check.
    for (QWidget* control : {static_cast<QWidget*>(caption_), static_cast<QWidget*>(lines_),
                             static_cast<QWidget*>(msb_), static_cast<QWidget*>(order_),
                             static_cast<QWidget*>(activeLow_)}) {
        if (control != nullptr) {
            control->setVisible(visible);
        }
    }
}

void MatrixWiringRow::show(const quorvane::MatrixWiring& wiring) {
    // setChecked() emits toggled, which would reach chosen() and announce the shown wiring as the
    // user's choice. With the signals blocked, the captions have to be brought up to date by the
    // call below.
    const QSignalBlocker a(lines_), b(msb_), c(order_), d(activeLow_);
    lines_->setCurrentIndex(wiring.lines == quorvane::MatrixLines::Columns ? 1 : 0);
    msb_->setCurrentIndex(wiring.msb == quorvane::MsbSide::End ? 1 : 0);
    order_->setCurrentIndex(wiring.order == quorvane::ValueOrder::Backward ? 1 : 0);
    activeLow_->setChecked(wiring.activeLow);
    showCaptions();
}

void MatrixWiringRow::showCaptions() {
    const bool columns = lines_->currentIndex() == 1;
    // Only the text changes, so the choice stays: at index 1, "MSB right" turns into "MSB bottom"
    // when the lines become columns.
    msb_->setItemText(0, columns ? QStringLiteral("MSB top") : QStringLiteral("MSB left"));
    msb_->setItemText(1, columns ? QStringLiteral("MSB bottom") : QStringLiteral("MSB right"));
    order_->setItemText(0, columns ? QStringLiteral("Left first") : QStringLiteral("Top first"));
    order_->setItemText(1,
                        columns ? QStringLiteral("Right first") : QStringLiteral("Bottom first"));
}

void MatrixWiringRow::chosen() {
    showCaptions();
    quorvane::MatrixWiring wiring;
    wiring.lines =
        lines_->currentIndex() == 1 ? quorvane::MatrixLines::Columns : quorvane::MatrixLines::Rows;
    wiring.msb = msb_->currentIndex() == 1 ? quorvane::MsbSide::End : quorvane::MsbSide::Start;
    wiring.order = order_->currentIndex() == 1 ? quorvane::ValueOrder::Backward
                                               : quorvane::ValueOrder::Forward;
    wiring.activeLow = activeLow_->isChecked();
    emit wiringChosen(wiring);
}
