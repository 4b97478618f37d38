// Main's wirings: which bit drives which element, per display, kept in the preferences file
// and shown beside the mask field when it is not the built-in one.
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include "app.h"
#include "main_window.h"
#include "preferences.h"
#include "stored_settings.h"

namespace {

QString wiringKey(std::int64_t display) {
    static const QString ids[] = {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("mt")};
    return quorvane::settings::keyOf(quorvane::settings::kWiring,
                                     ids[std::clamp<std::int64_t>(display, 1, 3) - 1]);
}

}  // namespace

const quorvane::DigitWiring& Main::digitWiring(std::int64_t display) const {
    return display == quorvane::kDigit2 ? d2Wiring_ : d1Wiring_;
}

void Main::setDigitWiring(std::int64_t display, const quorvane::DigitWiring& wiring) {
    if (display != quorvane::kDigit1 && display != quorvane::kDigit2) {
        return;
    }
    quorvane::DigitWiring& current = display == quorvane::kDigit1 ? d1Wiring_ : d2Wiring_;
    if (wiring.digit() != *quorvane::displayKindOf(display) || wiring == current) {
        return;
    }
    current = wiring;
    if (classPreferences* store = preferences()) {
        store->setStringValue(wiringKey(display), QString::fromStdString(wiring.toText()));
    }
    showWiring(display);
    CalculateMasks(display);
    emit wiringChanged(display);
}

void Main::setMatrixWiring(const quorvane::MatrixWiring& wiring) {
    if (wiring == mtWiring_) {
        return;
    }
    mtWiring_ = wiring;
    if (classPreferences* store = preferences()) {
        store->setStringValue(wiringKey(quorvane::kMatrix),
                              QString::fromStdString(wiring.toText()));
    }
    showWiring(quorvane::kMatrix);
    CalculateMasks(quorvane::kMatrix);
    emit wiringChanged(quorvane::kMatrix);
}

void Main::restoreWirings() {
    // A stored value that does not parse leaves the built-in wiring, without a message.
    if (classPreferences* store = preferences()) {
        const auto stored =
            store->getStringValues({wiringKey(quorvane::kDigit1), wiringKey(quorvane::kDigit2),
                                    wiringKey(quorvane::kMatrix)});
        auto text = [&stored](std::int64_t display) {
            const auto found = stored.find(wiringKey(display));
            return found != stored.end() ? found->second.toStdString() : std::string();
        };
        if (auto w = quorvane::DigitWiring::fromText(quorvane::DisplayKind::Digit1, text(1))) {
            d1Wiring_ = *w;
        }
        if (auto w = quorvane::DigitWiring::fromText(quorvane::DisplayKind::Digit2, text(2))) {
            d2Wiring_ = *w;
        }
        if (auto w = quorvane::MatrixWiring::fromText(text(3))) {
            mtWiring_ = *w;
        }
    }
    for (const std::int64_t display : {quorvane::kDigit1, quorvane::kDigit2, quorvane::kMatrix}) {
        showWiring(display);
    }
}

void Main::showWiring(std::int64_t display) {
    QWidget* field = display == quorvane::kDigit1   ? static_cast<QWidget*>(d1Out)
                     : display == quorvane::kDigit2 ? static_cast<QWidget*>(d2Out)
                                                    : static_cast<QWidget*>(mtOUt);
    const bool builtIn =
        display == quorvane::kMatrix ? mtWiring_.isDefault() : digitWiring(display).isDefault();
    const QString description =
        QString::fromStdString(display == quorvane::kMatrix ? mtWiring_.description()
                                                            : digitWiring(display).description());
    QLabel*& mark = wiringMarks_[static_cast<std::size_t>(display - 1)];
    if (mark == nullptr) {
        // Above the field, where the built-in wiring leaves the window as it always was.
        mark = new QLabel(this);
        mark->setObjectName(QStringLiteral("wiringMark%1").arg(display));
        QFont small = font();
        small.setPixelSize(std::max(8, font().pixelSize() - 2));
        mark->setFont(small);
        mark->setAlignment(Qt::AlignCenter);
        mark->setGeometry(field->x() - 20, field->y() - 16, field->width() + 40, 14);
        mark->hide();
    }
    field->setToolTip(builtIn ? QString() : QStringLiteral("Wiring: ") + description);
    mark->setText(QStringLiteral("\u26A1 ") + description);
    mark->setToolTip(field->toolTip());
    mark->setAccessibleName(field->accessibleName() + QStringLiteral(" wiring"));
    mark->setVisible(!builtIn);
}
