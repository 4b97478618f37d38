#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <optional>

#include "document.h"
#include "module_layout.h"
#include "pattern.h"
#include "pattern_set.h"

class FrameDelayProxy;
class ImportDialog;
class FramePlayer;
class PanelHost;
class PatternPictures;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class SetListModel;
class SetListView;

// The set of one display of a document (the module selected in the module window): its named
// entries with their pictures, the commands on them, the set played as frames on the display
// (a preview of the document) with each frame's delay, the frame rate, and whether the code
// carries the delays. A display without a set gets one when something is first put in it.
// The panel survives the document and the host, and then changes nothing.
class ModuleSetPanel : public QWidget {
    Q_OBJECT

  public:
    ModuleSetPanel(Document* document, PanelHost* host, QWidget* parent = nullptr);
    ~ModuleSetPanel() override;

    // The display whose set is shown; -1 (or a display outside the document) shows none.
    int selectedDisplay() const { return display_; }
    void setSelectedDisplay(int display);

    // The shown set; null without a display or when the display has no set yet.
    const quorvane::PatternSet* set() const;
    std::optional<std::size_t> selectedEntry() const;
    void selectEntry(std::size_t index);

    bool playing() const;
    // The entry shown on the display while playing.
    std::size_t playedFrame() const;
    // How long the frame on show stays while playing, in milliseconds.
    int frameDelayMs() const;
    // By default a timer moves the frames on; with false only advanceFrame does (for tests).
    void setTimedFrames(bool timed);

    // The commands of the buttons, on the shown set and its selected entry.
    void addCurrentPattern();
    void replaceSelected();
    void renameSelected();
    void removeSelected();
    void moveSelectedUp();
    void moveSelectedDown();
    // Puts the selected entry on the display, as one step of the history.
    void showSelected();
    // Gives the selected entry its own delay, or (nothing) lets it follow the frame rate.
    void setSelectedDelay(std::optional<int> delayMs);

    void play();
    void stop();
    void advanceFrame();

    // Open the import dialogs for the selected display (window-modal); what the user takes
    // goes into its set as one change. A font goes into grid and character-cell modules, a
    // picture into grid modules.
    void importFont();
    void importImage();
    bool canImportFont() const;
    bool canImportImage() const;

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    void buildControls();
    // A new list model (and pictures sized for the display) for the selected display.
    void showDisplay();
    void updateControls();
    void setChanged(int display);
    void status(const QString& text);
    // The set of the selected display, given an empty one first when it has none; false
    // without a display.
    bool ensureSet();
    // Puts `next` in place of the display's set and keeps the selection on `select`.
    bool storeSet(const quorvane::PatternSet& next, std::optional<std::size_t> select);
    void select(std::size_t index);
    void moved(const quorvane::SetEditResult& result);
    // The list's index of entry `row`.
    QModelIndex listIndex(std::size_t row) const;
    // The pattern on the display, playing stopped first; nothing without the display.
    std::optional<quorvane::Pattern> patternOnDisplay();
    void followAppearance();
    // True for a display that is a module of character cells.
    bool characterCells() const;
    // Where a display's elements sit: its module's layout, with cell gaps and colon.
    static quorvane::ModuleLayout layoutOf(const Document::Display& shown);
    // Finds the shown display again by its id after displays were added, removed or moved.
    void follow();
    // Puts an import's set into the display's set, in place of it or after its entries; a
    // display that changed since the dialog opened takes nothing.
    void takeImport(int display, const quorvane::PatternSet& imported, bool replace);
    // Opens `dialog`, which takes its result to the display shown now.
    void openImport(ImportDialog* dialog);
    QString displayName() const;

    QPointer<Document> document_;
    QPointer<PanelHost> host_;
    int display_ = -1;
    QString id_;
    std::unique_ptr<PatternPictures> pictures_;
    SetListModel* model_ = nullptr;
    FrameDelayProxy* proxy_ = nullptr;  // the list's model, over model_
    FramePlayer* player_ = nullptr;

    QLabel* heading_ = nullptr;
    SetListView* list_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* show_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QPushButton* importFont_ = nullptr;
    QPushButton* importImage_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* stop_ = nullptr;
    QSpinBox* rate_ = nullptr;
    QSpinBox* delay_ = nullptr;
    QCheckBox* exportDelays_ = nullptr;
    QLabel* frameLabel_ = nullptr;
};
