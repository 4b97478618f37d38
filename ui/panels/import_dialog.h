#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imported_set.h"
#include "module_description.h"
#include "module_layout.h"
#include "pattern_set.h"

class PatternPictures;
class QDialogButtonBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QRadioButton;
class QTimer;
class SetPreviewModel;

// What the font and picture imports share: the options form, a preview of the whole set on
// the display's shape, whether it replaces the display's set or is added to it, and the
// sentences about what was found. The import runs away from the window (a large picture
// takes time), one at a time, again after the options change; Import takes the preview that
// is shown, and only once it shows the options as they are. Nothing changes until then.
class ImportDialog : public QDialog {
    Q_OBJECT

  public:
    enum class Placement { Replace, Add };

    ~ImportDialog() override;

    // The set the preview shows: what is taken.
    const quorvane::PatternSet& previewSet() const;
    Placement placement() const;
    // True when the preview shows the options as they are and holds something to take.
    bool canImport() const;
    // True while an import is running or waiting to run.
    bool busy() const;
    // The sentences under the preview: what was made, what is missing, why nothing was.
    QString message() const;

    // Draws the preview as `layout` lays out the display (a module's cell gaps and colon).
    void setShape(const quorvane::ModuleLayout& layout,
                  const std::optional<quorvane::ModuleDescription>& module);

  signals:
    // A preview of the current options is shown (or their problem is).
    void previewShown();

  protected:
    // What one run of the import makes: a set, or why there is none, and warnings either way.
    struct Outcome {
        std::optional<quorvane::ImportedSet> taken;
        QString error;
        QStringList warnings;
        QString summary;  // "95 glyphs from …" when there is a set
        void warn(const std::vector<std::string>& sentences);
    };
    // A run of the import with the options as they are now, to be called on another thread:
    // it must copy what it needs. An empty function with `problem` set when the options
    // cannot be used (a range that ends before it begins).
    struct Job {
        std::function<Outcome()> run;
        QString problem;
    };

    // `desc` is the display's, whose set receives the import; `entries` its entries now.
    ImportDialog(const QString& title, const quorvane::DisplayDescription& desc,
                 std::size_t entries, QWidget* parent);

    // Where the subclass puts its options, above the preview.
    QFormLayout* form() const { return form_; }
    // A file name field with a Browse… button that calls `browse`, laid out as one row.
    struct FileRow {
        QLineEdit* field = nullptr;
        QHBoxLayout* layout = nullptr;
    };
    FileRow fileRow(const QString& accessibleName, const QString& placeholder,
                    const QString& browseName, const std::function<void()>& browse);
    // The options changed: a new preview follows shortly.
    void optionsChanged();
    virtual Job job() const = 0;

  private:
    void startImport();
    void finished();
    void show(const Outcome& outcome);
    void updateButtons();

    quorvane::DisplayDescription desc_;
    std::unique_ptr<PatternPictures> pictures_;
    SetPreviewModel* preview_ = nullptr;
    QFormLayout* form_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* message_ = nullptr;
    QRadioButton* replace_ = nullptr;
    QRadioButton* add_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QTimer* settle_ = nullptr;
    QFutureWatcher<Outcome>* watcher_ = nullptr;
    // The preview is of the options as they were when the run began: one that changed since
    // runs again.
    bool stale_ = true;
    // From the start of a run until its result is in (the watcher stops running before its
    // finished signal arrives).
    bool running_ = false;
    bool usable_ = false;
};
