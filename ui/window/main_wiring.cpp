// Main's wirings: which bit drives which element, per display, kept by the document and shown
// beside the mask field when it is not the built-in one.
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include "app.h"
#include "document.h"
#include "main_window.h"
#include "window_displays.h"

const quorvane::SegmentWiring& Main::digitWiring(std::int64_t display) const {
    return std::get<quorvane::SegmentWiring>(
        *document_->wiring(display == quorvane::kDigit2 ? Document::kDigit2 : Document::kDigit1));
}

const quorvane::MatrixWiring& Main::matrixWiring() const {
    return std::get<quorvane::MatrixWiring>(*document_->wiring(Document::kMatrix));
}

void Main::setDigitWiring(std::int64_t display, const quorvane::SegmentWiring& wiring) {
    if (display == quorvane::kDigit1 || display == quorvane::kDigit2) {
        document_->setWiring(static_cast<int>(display - 1), wiring);
    }
}

void Main::setMatrixWiring(const quorvane::MatrixWiring& wiring) {
    document_->setWiring(Document::kMatrix, wiring);
}

void Main::showWiring(std::int64_t display) {
    QWidget* field = display == quorvane::kDigit1   ? static_cast<QWidget*>(d1Out)
                     : display == quorvane::kDigit2 ? static_cast<QWidget*>(d2Out)
                                                    : static_cast<QWidget*>(mtOUt);
    const bool builtIn = display == quorvane::kMatrix ? matrixWiring().isDefault()
                                                      : digitWiring(display).isDefault();
    const QString description =
        QString::fromStdString(display == quorvane::kMatrix ? matrixWiring().description()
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
