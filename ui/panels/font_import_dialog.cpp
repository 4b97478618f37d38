#include "font_import_dialog.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <string>

#include "character_list.h"
#include "import_sets.h"
#include "named_combo_box.h"
#include "utf8_qstring.h"

namespace {

// The family offered first when it is installed: a clear monospaced one.
const QString kPreferredFamily = QStringLiteral("DejaVu Sans Mono");

QString glyphCountText(std::size_t n) {
    return n == 1 ? QStringLiteral("1 glyph") : QStringLiteral("%1 glyphs").arg(n);
}

}  // namespace

FontImportDialog::FontImportDialog(const quorvane::DisplayDescription& desc,
                                   const quorvane::DisplayDescription& cell, std::size_t entries,
                                   QWidget* parent)
    : ImportDialog(QStringLiteral("Import font"), desc, entries, parent), desc_(desc), cell_(cell) {
    setObjectName(QStringLiteral("FontImportDialog"));

    fromFile_ = new QRadioButton(QStringLiteral("Font file:"), this);
    fromFile_->setAccessibleName(QStringLiteral("From a font file"));
    const FileRow fileRow =
        this->fileRow(QStringLiteral("Font file"), QStringLiteral("A TTF, OTF, BDF or PCF file"),
                      QStringLiteral("Browse for a font file"), [this] { browse(); });
    file_ = fileRow.field;

    fromFamily_ = new QRadioButton(QStringLiteral("Installed font:"), this);
    fromFamily_->setAccessibleName(QStringLiteral("From an installed font"));
    family_ = new NamedComboBox(this);
    family_->setAccessibleName(QStringLiteral("Installed font"));
    family_->setEditable(true);
    family_->setInsertPolicy(QComboBox::NoInsert);
    family_->addItems(QFontDatabase::families());
    const int preferred = family_->findText(kPreferredFamily);
    family_->setCurrentIndex(std::max(preferred, 0));
    (family_->count() > 0 ? fromFamily_ : fromFile_)->setChecked(true);

    byRange_ = new QRadioButton(QStringLiteral("Range:"), this);
    byRange_->setAccessibleName(QStringLiteral("A range of characters"));
    byRange_->setChecked(true);
    first_ = new QSpinBox(this);
    first_->setAccessibleName(QStringLiteral("First character"));
    last_ = new QSpinBox(this);
    last_->setAccessibleName(QStringLiteral("Last character"));
    for (QSpinBox* end : {first_, last_}) {
        end->setRange(0, 0x10FFFF);
        end->setToolTip(QStringLiteral("A code point: 32 is the space, 65 the A, 126 the ~"));
    }
    const std::vector<char32_t> ascii = quorvane::printableAscii();
    first_->setValue(static_cast<int>(ascii.front()));
    last_->setValue(static_cast<int>(ascii.back()));
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(first_);
    rangeRow->addWidget(new QLabel(QStringLiteral("to"), this));
    rangeRow->addWidget(last_);
    rangeRow->addStretch(1);

    byList_ = new QRadioButton(QStringLiteral("Characters:"), this);
    byList_->setAccessibleName(QStringLiteral("Typed characters"));
    characters_ = new QLineEdit(this);
    characters_->setAccessibleName(QStringLiteral("Characters"));
    characters_->setPlaceholderText(QStringLiteral("The characters to import, e.g. 0123456789:"));

    size_ = new QSpinBox(this);
    size_->setAccessibleName(QStringLiteral("Pixel size"));
    size_->setRange(1, quorvane::kMaxFontPixelSize);
    size_->setSuffix(QStringLiteral(" px"));
    size_->setValue(std::min(cell.rows(), quorvane::kMaxFontPixelSize));
    size_->setToolTip(
        QStringLiteral("The font's size in pixels; a bitmap font takes its "
                       "nearest size"));
    threshold_ = new QSpinBox(this);
    threshold_->setAccessibleName(QStringLiteral("Threshold"));
    threshold_->setRange(0, 255);
    threshold_->setValue(quorvane::FontImportOptions{}.threshold);
    threshold_->setToolTip(
        QStringLiteral("An LED lights where the glyph covers its pixel by "
                       "more than this (0-255)"));
    alignment_ = new NamedComboBox(this);
    alignment_->setAccessibleName(QStringLiteral("Alignment"));
    alignment_->addItem(QStringLiteral("Left-aligned"),
                        static_cast<int>(quorvane::GlyphAlignment::Left));
    alignment_->addItem(QStringLiteral("Centred"),
                        static_cast<int>(quorvane::GlyphAlignment::Centre));

    QFormLayout* options = form();
    options->addRow(fromFamily_, family_);
    options->addRow(fromFile_, fileRow.layout);
    options->addRow(byRange_, rangeRow);
    options->addRow(byList_, characters_);
    options->addRow(QStringLiteral("Pixel size:"), size_);
    options->addRow(QStringLiteral("Threshold:"), threshold_);
    options->addRow(QStringLiteral("Glyphs:"), alignment_);

    // Each pair is a choice of its own.
    for (QRadioButton* pair : {fromFile_, byRange_}) {
        auto* group = new QButtonGroup(this);
        group->addButton(pair);
        group->addButton(pair == fromFile_ ? fromFamily_ : byList_);
    }
    for (QRadioButton* choice : {fromFile_, fromFamily_, byRange_, byList_}) {
        connect(choice, &QRadioButton::toggled, this, &FontImportDialog::updateFields);
    }
    connect(characters_, &QLineEdit::textChanged, this, &FontImportDialog::optionsChanged);
    connect(family_, &QComboBox::currentTextChanged, this, &FontImportDialog::optionsChanged);
    for (QSpinBox* number : {first_, last_, size_, threshold_}) {
        connect(number, &QSpinBox::valueChanged, this, &FontImportDialog::optionsChanged);
    }
    connect(alignment_, &QComboBox::currentIndexChanged, this, &FontImportDialog::optionsChanged);
    updateFields();
}

void FontImportDialog::updateFields() {
    file_->setEnabled(fromFile_->isChecked());
    family_->setEnabled(fromFamily_->isChecked());
    first_->setEnabled(byRange_->isChecked());
    last_->setEnabled(byRange_->isChecked());
    characters_->setEnabled(byList_->isChecked());
    optionsChanged();
}

void FontImportDialog::browse() {
    const QString chosen = QFileDialog::getOpenFileName(
        this, QStringLiteral("Font file"), file_->text(),
        QStringLiteral("Fonts (*.ttf *.otf *.ttc *.otc *.bdf *.pcf *.pcf.gz *.pfb *.woff);;"
                       "All files (*)"));
    if (!chosen.isEmpty()) {
        file_->setText(chosen);
        fromFile_->setChecked(true);
    }
}

QString FontImportDialog::fontFile() const {
    return fromFile_->isChecked() ? file_->text().trimmed() : QString();
}

QString FontImportDialog::family() const {
    return fromFamily_->isChecked() ? family_->currentText().trimmed() : QString();
}

std::optional<quorvane::FontImportOptions> FontImportDialog::options() const {
    quorvane::FontImportOptions options;
    if (byRange_->isChecked()) {
        if (first_->value() > last_->value()) {
            return std::nullopt;
        }
        options.characters = quorvane::characterRange(static_cast<char32_t>(first_->value()),
                                                      static_cast<char32_t>(last_->value()));
    } else {
        quorvane::CharacterList list =
            quorvane::charactersFromText(characters_->text().toStdString());
        if (!list.error.empty()) {
            return std::nullopt;
        }
        options.characters = std::move(list.characters);
    }
    if (options.characters.empty()) {
        return std::nullopt;
    }
    options.pixelSize = size_->value();
    options.threshold = threshold_->value();
    options.alignment = static_cast<quorvane::GlyphAlignment>(alignment_->currentData().toInt());
    return options;
}

ImportDialog::Job FontImportDialog::job() const {
    const std::optional<quorvane::FontImportOptions> chosen = options();
    if (!chosen) {
        if (byRange_->isChecked()) {
            return {{},
                    QStringLiteral("The range ends before it begins: the last character "
                                   "must not come before the first.")};
        }
        const quorvane::CharacterList list =
            quorvane::charactersFromText(characters_->text().toStdString());
        return {{},
                list.error.empty() ? QStringLiteral("Type the characters to import.")
                                   : toQString(list.error)};
    }
    const std::string file = fontFile().toStdString();
    const std::string family = this->family().toStdString();
    if (file.empty() && family.empty()) {
        return {{},
                fromFile_->isChecked() ? QStringLiteral("Choose a font file.")
                                       : QStringLiteral("Choose an installed font.")};
    }
    return {[file, family, options = *chosen, cell = cell_, desc = desc_] {
                const quorvane::FontImportResult imported =
                    !file.empty() ? quorvane::importFontFile(file, cell, options)
                                  : quorvane::importInstalledFont(family, cell, options);
                Outcome outcome;
                outcome.warn(imported.warnings);
                if (!imported.ok()) {
                    outcome.error = toQString(imported.error);
                    return outcome;
                }
                quorvane::ImportedSet taken = quorvane::glyphSet(imported, cell, desc);
                outcome.warn(taken.warnings);
                outcome.summary =
                    QStringLiteral("%1 from \u201C%2\u201D at %3 px.")
                        .arg(glyphCountText(taken.set.size()), toQString(imported.fontName))
                        .arg(imported.pixelSize);
                outcome.taken = std::move(taken);
                return outcome;
            },
            {}};
}
