/*
 * Turns the picture options into a job that the base dialog runs on another thread. A change in
 * any control ends in optionsChanged(), whose timer later asks job() for a fresh run. job() reads
 * the widgets on the window's thread and returns a function holding copies, which imports the
 * file, makes a set of its frames and describes the outcome for the base to show.
 */
#include "image_import_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <string>

#include "import_sets.h"
#include "named_combo_box.h"
#include "utf8_qstring.h"

namespace {

// "*.png *.bmp *.gif …": every format Qt's image reader has here.
QString readableFormats() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        // A format named png gives "*.png"; a Qt file filter separates its patterns by spaces,
        // hence the join below.
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    return patterns.join(QLatin1Char(' '));
}

QString frameCountText(std::size_t n) {
    return n == 1 ? QStringLiteral("1 frame") : QStringLiteral("%1 frames").arg(n);
}

}  // namespace

ImageImportDialog::ImageImportDialog(const quorvane::DisplayDescription& grid, std::size_t entries,
                                     QWidget* parent)
    : ImportDialog(QStringLiteral("Import image"), grid, entries, parent), grid_(grid) {
    setObjectName(QStringLiteral("ImageImportDialog"));
    // The explicit this-> is needed, because the local variable already hides the method of the
    // same name in its own initialiser. The row connects its field to optionsChanged() itself, so
    // file_ is not among the connections below.
    const FileRow fileRow = this->fileRow(
        QStringLiteral("Picture file"), QStringLiteral("A PNG, BMP, GIF or other picture"),
        QStringLiteral("Browse for a picture"), [this] { browse(); });
    file_ = fileRow.field;

    scaling_ = new NamedComboBox(this);
    scaling_->setAccessibleName(QStringLiteral("Scaling"));
    // Each entry carries its enum value as item data, which options() casts back, so entries can
    // be reordered or reworded without changing what they mean.
    scaling_->addItem(QStringLiteral("Fit: the whole picture"),
                      static_cast<int>(quorvane::ImageScaling::Fit));
    scaling_->addItem(QStringLiteral("Fill: the whole grid"),
                      static_cast<int>(quorvane::ImageScaling::Fill));
    scaling_->addItem(QStringLiteral("Pixel for pixel"),
                      static_cast<int>(quorvane::ImageScaling::PixelForPixel));
    tone_ = new NamedComboBox(this);
    tone_->setAccessibleName(QStringLiteral("Tones"));
    tone_->addItem(QStringLiteral("Threshold"), static_cast<int>(quorvane::ToneMethod::Threshold));
    tone_->addItem(QStringLiteral("Error diffusion"),
                   static_cast<int>(quorvane::ToneMethod::FloydSteinberg));
    threshold_ = new QSpinBox(this);
    threshold_->setAccessibleName(QStringLiteral("Threshold"));
    threshold_->setRange(0, 255);
    threshold_->setValue(quorvane::ToneOptions{}.threshold);
    threshold_->setToolTip(
        QStringLiteral("An LED lights where the picture is brighter than "
                       "this (0-255)"));
    invert_ = new QCheckBox(QStringLiteral("Invert"), this);
    invert_->setAccessibleName(QStringLiteral("Invert"));
    invert_->setToolTip(QStringLiteral("Light the dark pixels in place of the bright ones"));

    QFormLayout* options = form();
    options->addRow(QStringLiteral("Picture:"), fileRow.layout);
    options->addRow(QStringLiteral("Scaling:"), scaling_);
    options->addRow(QStringLiteral("Tones:"), tone_);
    options->addRow(QStringLiteral("Threshold:"), threshold_);
    options->addRow(QString(), invert_);

    for (QComboBox* choice : {scaling_, tone_}) {
        connect(choice, &QComboBox::currentIndexChanged, this, &ImageImportDialog::optionsChanged);
    }
    connect(threshold_, &QSpinBox::valueChanged, this, &ImageImportDialog::optionsChanged);
    connect(invert_, &QCheckBox::toggled, this, &ImageImportDialog::optionsChanged);
    // Starts the first preview through the settle timer, so the virtual job() is called from the
    // event loop and not during construction. With no file yet, the message becomes "Choose a
    // picture."
    optionsChanged();
}

void ImageImportDialog::browse() {
    const QString chosen = QFileDialog::getOpenFileName(
        this, QStringLiteral("Picture"), file_->text(),
        QStringLiteral("Pictures (%1);;All files (*)").arg(readableFormats()));
    // An empty name means the user cancelled, and the field keeps its text. A new name goes
    // through textChanged, which schedules the import.
    if (!chosen.isEmpty()) {
        file_->setText(chosen);
    }
}

QString ImageImportDialog::pictureFile() const {
    return file_->text().trimmed();
}

quorvane::ImageImportOptions ImageImportDialog::options() const {
    quorvane::ImageImportOptions options;
    options.scaling = static_cast<quorvane::ImageScaling>(scaling_->currentData().toInt());
    options.tone.method = static_cast<quorvane::ToneMethod>(tone_->currentData().toInt());
    options.tone.threshold = threshold_->value();
    options.tone.invert = invert_->isChecked();
    return options;
}

ImportDialog::Job ImageImportDialog::job() const {
    const std::string file = pictureFile().toStdString();
    if (file.empty()) {
        // No run is returned, so the base shows the sentence as the problem and starts no thread.
        return {{}, QStringLiteral("Choose a picture.")};
    }
    // Captures by value and leaves out this, because the run may outlast the dialog and must not
    // read widgets from its thread.
    return {[file, options = options(), grid = grid_] {
                const quorvane::ImageImportResult imported =
                    quorvane::importImageFile(file, grid, options);
                Outcome outcome;
                // Added before the error check, so that a failed import still shows its warnings.
                outcome.warn(imported.warnings);
                if (!imported.ok()) {
                    outcome.error = toQString(imported.error);
                    return outcome;
                }
                quorvane::ImportedSet taken = quorvane::frameSet(imported, grid);
                outcome.warn(taken.warnings);
                // Made while taken still holds its set, which is moved away below. Twelve frames
                // of a 64 by 32 gif read "12 frames of a 64 × 32 GIF picture."
                outcome.summary = QStringLiteral("%1 of a %2 × %3 %4 picture.")
                                      .arg(frameCountText(taken.set.size()))
                                      .arg(imported.width)
                                      .arg(imported.height)
                                      .arg(toQString(imported.format).toUpper());
                outcome.taken = std::move(taken);
                return outcome;
            },
            {}};
}
