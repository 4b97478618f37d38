#include "segment_wiring_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "named_combo_box.h"
#include "panel_form.h"

using namespace panel_form;

SegmentWiringRow::SegmentWiringRow(QWidget* parent, const QString& title,
                                   const QString& objectSuffix, bool withDigitOrder)
    : QObject(parent), parent_(parent) {
    bitOrder_ = new NamedComboBox(parent);
    bitOrder_->setObjectName(QStringLiteral("bitOrder") + objectSuffix);
    bitOrder_->setAccessibleName(spokenName(title, QStringLiteral("bit order")));
    bitOrder_->setToolTip(QStringLiteral("Which bit of the number drives which element"));
    bitOrder_->addItem(QStringLiteral("Built-in"), static_cast<int>(quorvane::BitOrder::BuiltIn));
    bitOrder_->addItem(QStringLiteral("Reversed"), static_cast<int>(quorvane::BitOrder::Reversed));
    bitOrder_->addItem(QStringLiteral("Custom"), static_cast<int>(quorvane::BitOrder::Custom));
    customOrder_ = new QLineEdit(parent);
    customOrder_->setObjectName(QStringLiteral("customOrder") + objectSuffix);
    customOrder_->setAccessibleName(spokenName(title, QStringLiteral("custom bit order")));
    customOrder_->setToolTip(
        QStringLiteral("The element names from bit 0 upward, e.g. \u201Cdp g f e d c b a\u201D"));
    activeLow_ = new QCheckBox(QStringLiteral("Active low"), parent);
    activeLow_->setObjectName(QStringLiteral("activeLow") + objectSuffix);
    activeLow_->setAccessibleName(spokenName(title, QStringLiteral("active low")));
    activeLow_->setToolTip(QStringLiteral("A 0 bit lights the element"));
    orderProblem_ =
        problemLabel(QStringLiteral("customOrderProblem") + objectSuffix,
                     spokenName(title, QStringLiteral("custom bit order problem")), parent);
    if (withDigitOrder) {
        digitOrder_ = new NamedComboBox(parent);
        digitOrder_->setObjectName(QStringLiteral("digitOrder") + objectSuffix);
        digitOrder_->setAccessibleName(spokenName(title, QStringLiteral("digit order")));
        digitOrder_->setToolTip(QStringLiteral("Which digit the first value drives"));
        digitOrder_->addItem(QStringLiteral("Left to right"),
                             static_cast<int>(quorvane::DigitOrder::LeftFirst));
        digitOrder_->addItem(QStringLiteral("Right to left"),
                             static_cast<int>(quorvane::DigitOrder::RightFirst));
        connect(digitOrder_, &QComboBox::activated, this, [this] {
            emit wiringChosen(shown_.withDigitOrder(
                static_cast<quorvane::DigitOrder>(digitOrder_->currentData().toInt())));
        });
    }
    connect(bitOrder_, &QComboBox::activated, this, &SegmentWiringRow::bitOrderChosen);
    connect(customOrder_, &QLineEdit::textEdited, this, &SegmentWiringRow::customOrderEdited);
    connect(activeLow_, &QCheckBox::toggled, this,
            [this](bool checked) { emit wiringChosen(shown_.withActiveLow(checked)); });
}

void SegmentWiringRow::addTo(QGridLayout& grid, int& row, const QString& text) {
    caption_ = caption(text, parent_);
    grid.addWidget(caption_, row, 0);
    grid.addWidget(bitOrder_, row, 1);
    grid.addWidget(customOrder_, row, 2, 1, 2);
    grid.addWidget(activeLow_, row, 4);
    ++row;
    grid.addWidget(orderProblem_, row, 1, 1, 4);
    ++row;
    if (digitOrder_ != nullptr) {
        digitCaption_ = caption(QStringLiteral("Digits"), parent_);
        grid.addWidget(digitCaption_, row, 0);
        grid.addWidget(digitOrder_, row, 1);
        ++row;
    }
}

void SegmentWiringRow::setVisible(bool visible) {
    for (QWidget* control :
         {static_cast<QWidget*>(caption_), static_cast<QWidget*>(bitOrder_),
          static_cast<QWidget*>(customOrder_), static_cast<QWidget*>(activeLow_)}) {
        if (control != nullptr) {
            control->setVisible(visible);
        }
    }
    if (!visible) {
        orderProblem_->hide();
    }
    if (digitOrder_ != nullptr && !visible) {
        digitOrder_->hide();
        digitCaption_->hide();
    }
}

void SegmentWiringRow::show(const quorvane::SegmentWiring& wiring, int digits) {
    shown_ = wiring;
    const QSignalBlocker a(bitOrder_), b(activeLow_);
    bitOrder_->setCurrentIndex(bitOrder_->findData(static_cast<int>(wiring.order())));
    activeLow_->setChecked(wiring.activeLow());
    if (digitOrder_ != nullptr) {
        const QSignalBlocker c(digitOrder_);
        digitOrder_->setCurrentIndex(digitOrder_->findData(static_cast<int>(wiring.digitOrder())));
        digitOrder_->setVisible(digits > 1 && !bitOrder_->isHidden());
        if (digitCaption_ != nullptr) {
            digitCaption_->setVisible(digitOrder_->isVisibleTo(parent_));
        }
    }
    // The field always shows the order in force; it is edited only for a custom order, and
    // then keeps the user's spelling, or a refused text with its problem below it.
    const bool isCustom = wiring.order() == quorvane::BitOrder::Custom;
    customOrder_->setEnabled(isCustom);
    if (!isCustom) {
        showProblem(orderProblem_, QString());
    }
    const auto typed =
        quorvane::SegmentWiring::custom(wiring.segmentSet(), customOrder_->text().toStdString());
    const bool sameOrder = typed.wiring && typed.wiring->orderText() == wiring.orderText();
    const bool refusedText = isCustom && !orderProblem_->isHidden();
    if (!isCustom || (!sameOrder && !refusedText)) {
        customOrder_->setText(QString::fromStdString(wiring.orderText()));
    }
}

void SegmentWiringRow::bitOrderChosen() {
    const auto order = static_cast<quorvane::BitOrder>(bitOrder_->currentData().toInt());
    const quorvane::SegmentSet set = shown_.segmentSet();
    const bool activeLow = shown_.activeLow();
    std::optional<quorvane::SegmentWiring> wiring;
    switch (order) {
        case quorvane::BitOrder::BuiltIn:
            wiring = quorvane::SegmentWiring::builtIn(set, activeLow);
            break;
        case quorvane::BitOrder::Reversed:
            wiring = quorvane::SegmentWiring::reversed(set, activeLow);
            break;
        case quorvane::BitOrder::Custom:
            // A custom order starts from the order in force, written out to be edited.
            wiring = quorvane::SegmentWiring::custom(set, shown_.orderText(), activeLow).wiring;
            break;
    }
    showProblem(orderProblem_, QString());
    const quorvane::SegmentWiring before = shown_;
    if (wiring) {
        emit wiringChosen(wiring->withDigitOrder(before.digitOrder()));
    }
    // The owner showed what the document took; a refused choice shows the wiring in force.
    if (shown_ == before) {
        show(before);
    }
    if (order == quorvane::BitOrder::Custom) {
        customOrder_->setFocus(Qt::OtherFocusReason);
        customOrder_->selectAll();
    }
}

void SegmentWiringRow::customOrderEdited(const QString& text) {
    const auto result = quorvane::SegmentWiring::custom(shown_.segmentSet(), text.toStdString(),
                                                        shown_.activeLow());
    if (!result.wiring) {
        showProblem(orderProblem_,
                    QString::fromStdString(result.error) +
                        QStringLiteral(". The bit order stays %1.")
                            .arg(quoted(QString::fromStdString(shown_.orderText()))));
        return;
    }
    showProblem(orderProblem_, QString());
    emit wiringChosen(result.wiring->withDigitOrder(shown_.digitOrder()));
}
