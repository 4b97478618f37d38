#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pattern.h"
#include "pattern_set.h"
#include "window_displays.h"

class Document;
class FramePlayer;
class PanelHost;
class PatternPictures;
class QAction;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class SetListModel;

// The document's pattern sets of the main window's three displays: a chooser of the display,
// the chosen set's list of named entries with their pictures, the commands on it, and the
// matrix set played as frames on the matrix (a preview of the document). Characters typed on
// a digit display show that digit's entry of the same name. The sets and the frame rate are
// the document's; its store keeps them.
class SetPanel : public QWidget {
    Q_OBJECT

  public:
    // What "Load built-in set" does to a set that already has entries.
    enum class BuiltinChoice { Replace, AddMissing, Cancel };
    // Asks the user (by default a message box with the three choices) and calls the answer
    // when the user answered; the panel carries the choice out if it is still there.
    using BuiltinAnswer = std::function<void(BuiltinChoice choice)>;
    using BuiltinQuestion = std::function<void(quorvane::DisplayKind display,
                                               const QString& question, BuiltinAnswer answer)>;

    // Shows the document's sets; when stored sets could not be read at the opening, the status
    // line says so. The panel survives the document and the host, and then changes nothing.
    SetPanel(Document* document, PanelHost* host, QWidget* parent = nullptr);
    ~SetPanel() override;

    const quorvane::PatternSet& set(quorvane::DisplayKind display) const;
    // Puts `set` in place of the display's whole set in the document; false, and no change,
    // when `set` belongs to another display.
    bool replaceSet(quorvane::DisplayKind display, const quorvane::PatternSet& set);

    // Preferences keys: the set's text, the text of a stored set that could not be read (kept
    // aside when that set is first written again), and the frame rate.
    static QString storeKey(quorvane::DisplayKind display);
    static QString keptAsideKey(quorvane::DisplayKind display);
    static QString frameRateKey();

    // The display whose set the list shows.
    quorvane::DisplayKind shownDisplay() const;
    void showSet(quorvane::DisplayKind display);
    // The selected entry of the shown set.
    std::optional<std::size_t> selectedEntry() const;
    void selectEntry(std::size_t index);
    // Every selected entry of the shown set, in ascending order (Shift and Control clicks,
    // Shift+arrows select several); `rows` in place of the selection.
    std::vector<std::size_t> selectedEntries() const;
    void selectEntries(const std::vector<std::size_t>& rows);

    // The sentence about stored sets that could not be read, empty when all were read.
    QString loadProblem() const;

    void setBuiltinQuestion(BuiltinQuestion question);

    bool playing() const;
    // The entry of the matrix set on the matrix while playing.
    std::size_t playedFrame() const;
    int frameRate() const;
    int frameIntervalMs() const;
    // By default a timer calls advanceFrame at the frame rate; with false only calls to
    // advanceFrame move the frames on (a clock for tests).
    void setTimedFrames(bool timed);

    // The commands of the buttons, on the shown set and its selected entry.
    void addCurrentPattern();
    void replaceSelected();
    void renameSelected();
    void removeSelected();
    void moveSelectedUp();
    void moveSelectedDown();
    void showSelected();
    void loadBuiltinSet();

    // Frames of the matrix set on the matrix, from the first; Stop returns to the pattern.
    void play();
    void stop();
    void advanceFrame();

  signals:
    // After every change of a set in the document (entries, names, order, or the whole set).
    void setsChanged(quorvane::DisplayKind display);

  protected:
    void hideEvent(QHideEvent* event) override;
    // Opens on the set of the display being edited.
    void showEvent(QShowEvent* event) override;

  private:
    // Carries out the answer to the question of loadBuiltinSet().
    void loadBuiltinSet(quorvane::DisplayKind display, BuiltinChoice choice);
    SetListModel* model(quorvane::DisplayKind display) const;
    QListView* list(quorvane::DisplayKind display) const;
    void buildControls();
    void buildActions();
    void updateControls();
    void updateFrameLabel();
    void nameControls();
    void select(quorvane::DisplayKind display, std::size_t index);
    // Moves the selected entries one place up or down, together.
    void moveSelected(bool up);
    // Refills the built-in range's choices with the shown display's built-in entries.
    void fillBuiltinRange();
    // Loads entry `index` of the display's set into the display, as one step of the history.
    void showEntry(quorvane::DisplayKind display, std::size_t index);
    void characterTyped(int display, const QString& text);
    void setChanged(int display);
    void frameRateChanged();
    void status(const QString& text);
    // The pattern on a display of the document (playing stops first), nothing without the
    // document.
    std::optional<quorvane::Pattern> patternOnDisplay(quorvane::DisplayKind display);
    void followAppearance();

    QPointer<Document> document_;
    QPointer<PanelHost> host_;
    std::unique_ptr<PatternPictures> pictures_;
    std::array<SetListModel*, 3> models_{};
    std::array<QListView*, 3> lists_{};
    BuiltinQuestion ask_;

    QTabBar* chooser_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* show_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QPushButton* builtin_ = nullptr;
    QComboBox* builtinFrom_ = nullptr;
    QComboBox* builtinTo_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* stop_ = nullptr;
    QSpinBox* rate_ = nullptr;
    QLabel* frameLabel_ = nullptr;
    QAction* showAction_ = nullptr;
    QAction* addAction_ = nullptr;
    QAction* replaceAction_ = nullptr;
    QAction* renameAction_ = nullptr;
    QAction* removeAction_ = nullptr;
    QAction* upAction_ = nullptr;
    QAction* downAction_ = nullptr;

    FramePlayer* player_ = nullptr;
};
