#pragma once

#include "display_description.h"
#include "font_import.h"
#include "import_dialog.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// The glyphs of a font file (TTF, OTF, BDF, PCF, ...) or an installed family as entries of a
// display's set, each named by its character: the characters (a range, printable ASCII by
// default, or a typed list), the pixel size, the threshold and the alignment in the cell.
// `cell` is the grid each glyph is drawn on: the display's grid, or one character of a
// character-cell module.
class FontImportDialog : public ImportDialog {
    Q_OBJECT

  public:
    FontImportDialog(const quorvane::DisplayDescription& desc,
                     const quorvane::DisplayDescription& cell, std::size_t entries,
                     QWidget* parent = nullptr);

    // The options as the form has them, as the import library takes them (for the tests
    // that compare the dialog with the command line); nothing for a range that ends before
    // it begins or a typed list without a character.
    std::optional<quorvane::FontImportOptions> options() const;
    // The font file, or empty when an installed family is chosen.
    QString fontFile() const;
    QString family() const;

  protected:
    Job job() const override;

  private:
    void browse();
    void updateFields();

    quorvane::DisplayDescription desc_;
    quorvane::DisplayDescription cell_;
    QRadioButton* fromFile_ = nullptr;
    QRadioButton* fromFamily_ = nullptr;
    QLineEdit* file_ = nullptr;
    QComboBox* family_ = nullptr;
    QRadioButton* byRange_ = nullptr;
    QRadioButton* byList_ = nullptr;
    QSpinBox* first_ = nullptr;
    QSpinBox* last_ = nullptr;
    QLineEdit* characters_ = nullptr;
    QSpinBox* size_ = nullptr;
    QSpinBox* threshold_ = nullptr;
    QComboBox* alignment_ = nullptr;
};
