#pragma once

#include "display_description.h"
#include "image_import.h"
#include "import_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// A picture (PNG, BMP, GIF and the other formats Qt reads) as entries of a grid display's
// set: one frame, or one per frame of an animation with its delay. Scaled to the grid (fit,
// fill, or pixel for pixel), a pixel lighting its LED where it is brighter than the threshold
// or by error diffusion, inverted on request; transparent pixels are dark.
class ImageImportDialog : public ImportDialog {
    Q_OBJECT

  public:
    ImageImportDialog(const quorvane::DisplayDescription& grid, std::size_t entries,
                      QWidget* parent = nullptr);

    QString pictureFile() const;
    // The options as the import library takes them.
    quorvane::ImageImportOptions options() const;

  protected:
    Job job() const override;

  private:
    void browse();

    quorvane::DisplayDescription grid_;
    QLineEdit* file_ = nullptr;
    QComboBox* scaling_ = nullptr;
    QComboBox* tone_ = nullptr;
    QSpinBox* threshold_ = nullptr;
    QCheckBox* invert_ = nullptr;
};
