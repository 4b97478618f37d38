/*
 * Keeps a form's wiring controls and the document's wirings in step. A user's change is turned
 * into a complete wiring value and handed to the document; its wiringChanged signal leads back to
 * showAll, which reads the wirings and refreshes the controls with the combo boxes' and check
 * boxes' signals blocked. A refused custom order stays in its field with a problem below it, while
 * the document keeps the last accepted wiring. The end the orders are written from is held by its
 * combo box alone and affects how orders are read and spelled, not the wiring itself.
 */
#include "wiring_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <variant>

#include "document.h"
#include "named_combo_box.h"
#include "panel_form.h"

namespace {

using namespace panel_form;
using quorvane::DisplayKind;

constexpr std::array<DisplayKind, 2> kDigits = {DisplayKind::Digit1, DisplayKind::Digit2};

using panel_form::indexOf;
using panel_form::slot;

}  // namespace

// The row counter runs through the whole layout: the heading takes one row and each digit three,
// for its controls, its bits with the mask, and its problem. Starting at row 0, the first digit
// gets rows 1 to 3, the second 4 to 6, and the matrix row 7.
WiringControls::WiringControls(Document* document, QWidget* parent, QGridLayout& grid, int& row)
    : QObject(parent), document_(document) {
    grid.addWidget(heading(QStringLiteral("Wiring"), parent), row, 0, 1, 2);
    writtenFrom_ = new NamedComboBox(parent);
    writtenFrom_->setObjectName(QStringLiteral("bitOrderWrittenFrom"));
    writtenFrom_->setAccessibleName(QStringLiteral("Bit orders written from"));
    writtenFrom_->setToolTip(
        QStringLiteral("Which end of the number the digits' bit orders start at"));
    // writtenFrom() goes by the item's position, where 1 means the highest bit, so these two items
    // must keep their order.
    writtenFrom_->addItem(QStringLiteral("Bit 0 first"),
                          static_cast<int>(quorvane::WrittenFrom::LowestBit));
    writtenFrom_->addItem(QStringLiteral("Highest bit first"),
                          static_cast<int>(quorvane::WrittenFrom::HighestBit));
    auto* fromCaption = caption(QStringLiteral("Orders written from"), parent);
    fromCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fromCaption->setBuddy(writtenFrom_);
    grid.addWidget(fromCaption, row, 2, 1, 2);
    grid.addWidget(writtenFrom_, row, 4);
    // A combo box emits activated for a user's choice and not for setCurrentIndex, so showing a
    // wiring does not come back as a choice.
    connect(writtenFrom_, &QComboBox::activated, this, &WiringControls::writtenFromChosen);
    ++row;
    // These tables are indexed by slot(digit), as are the member arrays, so a name's position ties
    // it to its digit.
    static const char* const kOrderObjects[] = {"bitOrderD1", "bitOrderD2"};
    static const char* const kCustomObjects[] = {"customOrderD1", "customOrderD2"};
    static const char* const kOrderProblemObjects[] = {"customOrderProblemD1",
                                                       "customOrderProblemD2"};
    static const char* const kActiveLowObjects[] = {"activeLowD1", "activeLowD2"};
    static const char* const kBitsObjects[] = {"bitCellsD1", "bitCellsD2"};
    static const char* const kMaskObjects[] = {"wiredMaskD1", "wiredMaskD2"};
    for (const DisplayKind digit : kDigits) {
        const std::size_t k = slot(digit);
        auto* order = new NamedComboBox(parent);
        order->setObjectName(QString::fromLatin1(kOrderObjects[k]));
        order->setAccessibleName(title(digit) + QStringLiteral(" bit order"));
        order->setToolTip(QStringLiteral("Which bit of the number drives which element"));
        // Each item carries its BitOrder as data. bitOrderChosen and showWiring go by that data,
        // so unlike the matrix's combo boxes this one does not depend on the order of its items.
        order->addItem(QStringLiteral("Built-in"), static_cast<int>(quorvane::BitOrder::BuiltIn));
        order->addItem(QStringLiteral("Reversed"), static_cast<int>(quorvane::BitOrder::Reversed));
        order->addItem(QStringLiteral("Custom"), static_cast<int>(quorvane::BitOrder::Custom));
        auto* custom = new QLineEdit(parent);
        custom->setObjectName(QString::fromLatin1(kCustomObjects[k]));
        custom->setAccessibleName(title(digit) + QStringLiteral(" custom bit order"));
        custom->setToolTip(QStringLiteral(
            "The element names from bit 0 upward, e.g. \u201Cdp g f e d c b a\u201D"));
        auto* activeLow = new QCheckBox(QStringLiteral("Active low"), parent);
        activeLow->setObjectName(QString::fromLatin1(kActiveLowObjects[k]));
        activeLow->setAccessibleName(title(digit) + QStringLiteral(" active low"));
        activeLow->setToolTip(QStringLiteral("A 0 bit lights the element"));
        bitOrders_[k] = order;
        customOrders_[k] = custom;
        activeLow_[k] = activeLow;
        orderProblems_[k] =
            problemLabel(QString::fromLatin1(kOrderProblemObjects[k]),
                         title(digit) + QStringLiteral(" custom bit order problem"), parent);
        grid.addWidget(caption(title(digit), parent), row, 0);
        grid.addWidget(order, row, 1);
        grid.addWidget(custom, row, 2, 1, 2);
        grid.addWidget(activeLow, row, 4);
        ++row;
        auto* bits = new QLabel(parent);
        bits->setObjectName(QString::fromLatin1(kBitsObjects[k]));
        // showBits writes an HTML table into this label, while the mask beside it is plain text.
        bits->setTextFormat(Qt::RichText);
        bits->setToolTip(QStringLiteral("The element that each bit of the number drives"));
        auto* mask = new QLabel(parent);
        mask->setObjectName(QString::fromLatin1(kMaskObjects[k]));
        mask->setTextFormat(Qt::PlainText);
        mask->setToolTip(QStringLiteral("The mask of the digit's pattern through this wiring"));
        bits_[k] = bits;
        masks_[k] = mask;
        // Under the digit's row, from the caption's column on: fifteen bits need the width.
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(bits);
        line->addStretch(1);
        line->addWidget(mask);
        grid.addLayout(line, row, 0, 1, 5);
        ++row;
        grid.addWidget(orderProblems_[k], row, 1, 1, 4);
        ++row;

        connect(order, &QComboBox::activated, this, [this, digit] { bitOrderChosen(digit); });
        // textEdited is emitted for the user's typing and not for setText or clear, so the field
        // can be rewritten by showWiring without being parsed as a new order.
        connect(custom, &QLineEdit::textEdited, this,
                [this, digit](const QString& text) { customOrderEdited(digit, text); });
        // toggled is also emitted when setChecked changes the box from code, which is why
        // showWiring blocks its signals.
        connect(activeLow, &QCheckBox::toggled, this,
                [this, digit](bool checked) { digitActiveLowToggled(digit, checked); });
    }

    matrixLines_ = new NamedComboBox(parent);
    matrixLines_->setObjectName(QStringLiteral("matrixLines"));
    matrixLines_->setAccessibleName(QStringLiteral("Matrix values"));
    matrixLines_->setToolTip(QStringLiteral("Whether each value is a row or a column"));
    matrixLines_->addItem(QStringLiteral("Rows"));
    matrixLines_->addItem(QStringLiteral("Columns"));
    matrixMsb_ = new NamedComboBox(parent);
    matrixMsb_->setObjectName(QStringLiteral("matrixMsb"));
    matrixMsb_->setAccessibleName(QStringLiteral("Matrix most significant bit"));
    matrixMsb_->setToolTip(QStringLiteral("Where the most significant bit of a value sits"));
    // The items are created empty because their captions depend on rows or columns;
    // showMatrixCaptions fills them in. They must exist before showAll() runs, since setItemText
    // and setCurrentIndex need an item to act on.
    matrixMsb_->addItems({QString(), QString()});
    matrixOrder_ = new NamedComboBox(parent);
    matrixOrder_->setObjectName(QStringLiteral("matrixOrder"));
    matrixOrder_->setAccessibleName(QStringLiteral("Matrix value order"));
    matrixOrder_->setToolTip(QStringLiteral("The order of the eight values"));
    matrixOrder_->addItems({QString(), QString()});
    matrixActiveLow_ = new QCheckBox(QStringLiteral("Active low"), parent);
    matrixActiveLow_->setObjectName(QStringLiteral("matrixActiveLow"));
    matrixActiveLow_->setAccessibleName(QStringLiteral("Matrix active low"));
    matrixActiveLow_->setToolTip(QStringLiteral("A 0 bit lights the LED"));
    grid.addWidget(caption(QStringLiteral("Matrix"), parent), row, 0);
    grid.addWidget(matrixLines_, row, 1);
    grid.addWidget(matrixMsb_, row, 2);
    grid.addWidget(matrixOrder_, row, 3);
    grid.addWidget(matrixActiveLow_, row, 4);
    for (QComboBox* combo : {matrixLines_, matrixMsb_, matrixOrder_}) {
        // The captions change with the lines; the width stays.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(combo == matrixLines_ ? 7 : 10);
        connect(combo, &QComboBox::activated, this, &WiringControls::matrixWiringChosen);
    }
    // All four matrix controls share one slot, which reads them all again; the checked state the
    // signal carries is dropped.
    connect(matrixActiveLow_, &QCheckBox::toggled, this, &WiringControls::matrixWiringChosen);
    // The controls are filled once even without a document, from the built-in wirings that
    // digitWiring and matrixWiring fall back to.
    showAll();
    if (document_) {
        connect(document_, &Document::wiringChanged, this, &WiringControls::showAll);
        // A new pattern changes a digit's mask but not its wiring, so the mask alone is redrawn. A
        // change of the matrix's pattern matches neither digit and does nothing here.
        connect(document_, &Document::patternChanged, this, [this](int display) {
            for (const DisplayKind digit : kDigits) {
                if (indexOf(digit) == display) {
                    showMask(digit);
                }
            }
        });
        // The notation affects how a mask is written, so both digits' masks are written again and
        // the rest stays.
        connect(document_, &Document::notationChanged, this, [this] {
            for (const DisplayKind digit : kDigits) {
                showMask(digit);
            }
        });
    }
}

void WiringControls::showAll() {
    for (const std::int64_t display : {quorvane::kDigit1, quorvane::kDigit2, quorvane::kMatrix}) {
        showWiring(display);
    }
}

// Gives the built-in order of the digit's segments when the document is gone, has no wiring for
// the display, or holds one of another kind. Callers therefore get a complete wiring to show or to
// start a change from.
quorvane::SegmentWiring WiringControls::digitWiring(DisplayKind digit) const {
    const quorvane::DisplayWiring* wiring = document_ ? document_->wiring(indexOf(digit)) : nullptr;
    const auto* wired = wiring != nullptr ? std::get_if<quorvane::SegmentWiring>(wiring) : nullptr;
    return wired != nullptr
               ? *wired
               : quorvane::SegmentWiring::builtIn(quorvane::descriptionOf(digit).segmentSet());
}

quorvane::MatrixWiring WiringControls::matrixWiring() const {
    const quorvane::DisplayWiring* wiring =
        document_ ? document_->wiring(Document::kMatrix) : nullptr;
    const auto* wired = wiring != nullptr ? std::get_if<quorvane::MatrixWiring>(wiring) : nullptr;
    return wired != nullptr ? *wired : quorvane::MatrixWiring{};
}

void WiringControls::setWiring(int display, const quorvane::DisplayWiring& wiring) {
    if (document_) {
        document_->setWiring(display, wiring);
    }
}

// Brings one display's controls in line with the wiring in force. A value that is neither the
// matrix nor the second digit is taken as the first digit.
void WiringControls::showWiring(std::int64_t display) {
    if (display == quorvane::kMatrix) {
        const quorvane::MatrixWiring wiring = matrixWiring();
        // The blockers last until the return. Without them setChecked could emit toggled, and
        // matrixWiringChosen would send the wiring just read back to the document.
        const QSignalBlocker a(matrixLines_), b(matrixMsb_), c(matrixOrder_), d(matrixActiveLow_);
        matrixLines_->setCurrentIndex(wiring.lines == quorvane::MatrixLines::Columns ? 1 : 0);
        matrixMsb_->setCurrentIndex(wiring.msb == quorvane::MsbSide::End ? 1 : 0);
        matrixOrder_->setCurrentIndex(wiring.order == quorvane::ValueOrder::Backward ? 1 : 0);
        matrixActiveLow_->setChecked(wiring.activeLow);
        // The captions are written after the lines are set, because they are chosen by the current
        // index of that combo box.
        showMatrixCaptions();
        return;
    }
    const DisplayKind digit =
        display == quorvane::kDigit2 ? DisplayKind::Digit2 : DisplayKind::Digit1;
    const std::size_t k = slot(digit);
    const quorvane::SegmentWiring wiring = digitWiring(digit);
    const QSignalBlocker a(bitOrders_[k]), b(activeLow_[k]);
    bitOrders_[k]->setCurrentIndex(bitOrders_[k]->findData(static_cast<int>(wiring.order())));
    activeLow_[k]->setChecked(wiring.activeLow());
    // The field always shows the order in force; it is edited only for a custom order, and
    // then keeps the user's spelling, or a refused text with its problem below it.
    QLineEdit* custom = customOrders_[k];
    const bool isCustom = wiring.order() == quorvane::BitOrder::Custom;
    custom->setEnabled(isCustom);
    if (!isCustom) {
        showProblem(orderProblems_[k], QString());
    }
    const quorvane::WrittenFrom from = writtenFrom();
    // The field's text is parsed so that orders are compared, not spellings. A text that means the
    // order in force is left as typed, which keeps the user's cursor in place while each accepted
    // edit comes back through wiringChanged.
    const auto typed = quorvane::customOrderFrom(quorvane::descriptionOf(digit).segmentSet(),
                                                 custom->text().toStdString(), from);
    const bool sameOrder = typed.wiring && typed.wiring->orderText() == wiring.orderText();
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false while
    // the window around it is not shown, and a refused text would then be overwritten.
    const bool refusedText = isCustom && !orderProblems_[k]->isHidden();
    // A built-in or reversed order is written out each time. A custom one is written when the
    // field means another order and has no problem shown, for instance after the document's wiring
    // was changed elsewhere.
    if (!isCustom || (!sameOrder && !refusedText)) {
        custom->setText(QString::fromStdString(quorvane::orderTextFrom(wiring, from)));
    }
    // Bits count from 0, so a digit of eight elements has bit 7 as its top and one of fifteen has
    // bit 14.
    const int top = wiring.width() - 1;
    custom->setToolTip(from == quorvane::WrittenFrom::HighestBit
                           ? QStringLiteral("The element names from bit %1 down to bit 0, e.g. "
                                            "\u201Cdp g f e d c b a\u201D")
                                 .arg(top)
                           : QStringLiteral("The element names from bit 0 up to bit %1, e.g. "
                                            "\u201Ca b c d e f g dp\u201D")
                                 .arg(top));
    showBits(digit);
    showMask(digit);
}

// The lowest bit is the answer for the first item, for no current item and before the combo box
// exists.
quorvane::WrittenFrom WiringControls::writtenFrom() const {
    return writtenFrom_ != nullptr && writtenFrom_->currentIndex() == 1
               ? quorvane::WrittenFrom::HighestBit
               : quorvane::WrittenFrom::LowestBit;
}

void WiringControls::writtenFromChosen() {
    // The orders in force are shown again from the other end; a refused text is dropped.
    for (const DisplayKind digit : kDigits) {
        // Both steps come before showWiring, which would otherwise keep a refused text, or an
        // accepted one that it reads as the same order. With the problem gone and the field empty,
        // it writes the order out from the newly chosen end. The document's wirings do not change
        // here, so no signal from it would bring this refresh.
        showProblem(orderProblems_[slot(digit)], QString());
        customOrders_[slot(digit)]->clear();
        showWiring(quorvane::selectorOf(digit));
    }
}

void WiringControls::showBits(DisplayKind digit) {
    const std::size_t k = slot(digit);
    const auto cells = quorvane::bitCells(digitWiring(digit), writtenFrom());
    // Cells of one width, as narrow as fifteen bits and the mask beside them need.
    const int cellWidth = bits_[k]->fontMetrics().horizontalAdvance(QStringLiteral("00")) +
                          (cells.size() > 8 ? 4 : 10);
    const QString cell = QStringLiteral("<td align=\"center\" width=\"%1\">%2</td>");
    QString positions = QStringLiteral("<td>bit&nbsp;</td>");
    QString elements = QStringLiteral("<td></td>");
    for (const quorvane::BitCell& each : cells) {
        positions += cell.arg(cellWidth).arg(each.bit);
        // The name is escaped because the label reads rich text, where a "<" or "&" in it would be
        // taken as markup.
        elements += cell.arg(cellWidth).arg(
            QStringLiteral("<b>%1</b>").arg(QString::fromStdString(each.element).toHtmlEscaped()));
    }
    bits_[k]->setText(QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\"><tr>%1</tr>"
                                     "<tr>%2</tr></table>")
                          .arg(positions, elements));
    // The positions never run into the mask beside them.
    bits_[k]->setMinimumWidth(bits_[k]->sizeHint().width() +
                              bits_[k]->fontMetrics().horizontalAdvance(QStringLiteral("  ")));
    // The label's text is table markup, so a spoken form of the same cells is given to screen
    // readers.
    bits_[k]->setAccessibleName(title(digit) + QStringLiteral(" bits: ") +
                                QString::fromStdString(quorvane::spokenBitCells(cells)));
}

// Writes the pattern as the document's field text in its current notation. Without a document,
// just the equals sign is shown.
void WiringControls::showMask(DisplayKind digit) {
    const std::size_t k = slot(digit);
    const QString mask =
        document_
            ? QString::fromStdString(document_->fieldText(indexOf(digit), document_->notation()))
            : QString();
    masks_[k]->setText(QStringLiteral("= ") + mask);
    masks_[k]->setAccessibleName(title(digit) + QStringLiteral(" mask through the wiring: ") +
                                 mask);
}

// Changes the wording of the items and not their meaning. The second item of matrixMsb_ stands for
// MsbSide::End either way: it reads "MSB right" for rows and "MSB bottom" for columns.
void WiringControls::showMatrixCaptions() {
    const bool columns = matrixLines_->currentIndex() == 1;
    matrixMsb_->setItemText(0, columns ? QStringLiteral("MSB top") : QStringLiteral("MSB left"));
    matrixMsb_->setItemText(1,
                            columns ? QStringLiteral("MSB bottom") : QStringLiteral("MSB right"));
    matrixOrder_->setItemText(0,
                              columns ? QStringLiteral("Left first") : QStringLiteral("Top first"));
    matrixOrder_->setItemText(
        1, columns ? QStringLiteral("Right first") : QStringLiteral("Bottom first"));
}

void WiringControls::bitOrderChosen(DisplayKind digit) {
    if (!document_) {
        return;
    }
    const std::size_t k = slot(digit);
    const auto order = static_cast<quorvane::BitOrder>(bitOrders_[k]->currentData().toInt());
    const std::int64_t selector = quorvane::selectorOf(digit);
    const quorvane::SegmentWiring current = digitWiring(digit);
    // The choice of an order keeps the digit's active-low setting, which is passed on to each of
    // the three wirings below.
    const bool activeLow = current.activeLow();
    std::optional<quorvane::SegmentWiring> wiring;
    switch (order) {
        case quorvane::BitOrder::BuiltIn:
            wiring = quorvane::SegmentWiring::builtIn(quorvane::descriptionOf(digit).segmentSet(),
                                                      activeLow);
            break;
        case quorvane::BitOrder::Reversed:
            wiring = quorvane::SegmentWiring::reversed(quorvane::descriptionOf(digit).segmentSet(),
                                                       activeLow);
            break;
        case quorvane::BitOrder::Custom:
            // A custom order starts from the order in force, written out to be edited.
            wiring = quorvane::SegmentWiring::custom(quorvane::descriptionOf(digit).segmentSet(),
                                                     current.orderText(), activeLow)
                         .wiring;
            // With the field empty, showWiring finds no text to keep and writes the order out
            // afresh.
            customOrders_[k]->clear();
            break;
    }
    // The problem goes before the wiring is set, because setting it can lead to showWiring at
    // once, and that keeps the field's text as long as a problem is shown.
    showProblem(orderProblems_[k], QString());
    // A custom order may yield no wiring. The document then keeps its own, and the showWiring call
    // below sets the combo box back to the order in force.
    if (wiring) {
        setWiring(indexOf(digit), *wiring);
    }
    showWiring(selector);
    // This follows showWiring, which enables the field and writes its text: a disabled field does
    // not take the focus, and a later setText would undo the selection.
    if (order == quorvane::BitOrder::Custom) {
        customOrders_[k]->setFocus(Qt::OtherFocusReason);
        customOrders_[k]->selectAll();
    }
}

// Runs at each change the user types, so a half-written order is refused until it is complete. It
// is read from the chosen end and keeps the digit's active-low setting.
void WiringControls::customOrderEdited(DisplayKind digit, const QString& text) {
    if (!document_) {
        return;
    }
    const std::size_t k = slot(digit);
    const quorvane::SegmentWiring current = digitWiring(digit);
    const auto result =
        quorvane::customOrderFrom(quorvane::descriptionOf(digit).segmentSet(), text.toStdString(),
                                  writtenFrom(), current.activeLow());
    // A refused text leaves the document as it was. The message names the order still in force,
    // spelled from the same end as the user is writing.
    if (!result.wiring) {
        showProblem(orderProblems_[k],
                    QString::fromStdString(result.error) +
                        QStringLiteral(". The bit order stays %1.")
                            .arg(quoted(QString::fromStdString(
                                quorvane::orderTextFrom(current, writtenFrom())))));
        return;
    }
    // Clearing the problem first lets the refresh that follows setWiring see an accepted text. It
    // parses to the order just set, so the field is not rewritten under the user's cursor.
    showProblem(orderProblems_[k], QString());
    setWiring(indexOf(digit), *result.wiring);
}

void WiringControls::digitActiveLowToggled(DisplayKind digit, bool activeLow) {
    // Starts from the wiring in force and not from the controls, so a refused text in the order
    // field does not get in the way and the order stays.
    setWiring(indexOf(digit), digitWiring(digit).withActiveLow(activeLow));
}

void WiringControls::matrixWiringChosen() {
    // The captions follow the lines at once, even when there is no document to change.
    showMatrixCaptions();
    if (!document_) {
        return;
    }
    // The wiring is built whole from the four controls, whichever of them was changed. With
    // "Columns", "MSB bottom" and "Left first" chosen, the indexes 1, 1 and 0 give Columns, End
    // and Forward.
    quorvane::MatrixWiring wiring;
    wiring.lines = matrixLines_->currentIndex() == 1 ? quorvane::MatrixLines::Columns
                                                     : quorvane::MatrixLines::Rows;
    wiring.msb =
        matrixMsb_->currentIndex() == 1 ? quorvane::MsbSide::End : quorvane::MsbSide::Start;
    wiring.order = matrixOrder_->currentIndex() == 1 ? quorvane::ValueOrder::Backward
                                                     : quorvane::ValueOrder::Forward;
    wiring.activeLow = matrixActiveLow_->isChecked();
    setWiring(Document::kMatrix, wiring);
}
