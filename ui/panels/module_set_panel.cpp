/*
 * Builds the controls around one display's pattern set and keeps them in step with the document,
 * which owns the set. Button, menu and key commands work on the selected row: they edit through
 * the list model or store a changed copy of the set, and updateControls then reads document,
 * selection and player afresh. The list draws from a proxy over the model, and showDisplay
 * replaces that model whenever the shown display changes. The shown display is held as an index
 * for calls and as an id for finding it again when indices shift. Commands that need the module's
 * own pattern stop the player first.
 */
#include "module_set_panel.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <string>

#include "app.h"
#include "document.h"
#include "font_import_dialog.h"
#include "frame_delay_proxy.h"
#include "frame_player.h"
#include "image_import_dialog.h"
#include "imported_set.h"
#include "panel_form.h"
#include "panel_host.h"
#include "pattern_pictures.h"
#include "set_commands.h"
#include "set_list_model.h"
#include "set_list_view.h"
#include "utf8_qstring.h"

namespace {

// The box that entry pictures are fitted into. The fitted size, not this box, becomes the list's
// icon size.
constexpr int kPictureHeight = 40;
constexpr int kPictureMaxWidth = 160;

// One entry gets the singular; zero takes the plural form, "0 entries".
QString entriesText(std::size_t n) {
    return n == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(n);
}

}  // namespace

// Order matters here: updateControls uses the widgets without checking them, so buildControls must
// run before anything can call it. The player gets its first display before its signal is
// connected, and showDisplay comes last, when widgets, player and proxy exist.
ModuleSetPanel::ModuleSetPanel(Document* document, PanelHost* host, QWidget* parent)
    : QWidget(parent), document_(document), host_(host) {
    setObjectName(QStringLiteral("ModuleSetPanel"));
    player_ = new FramePlayer(document, this);
    player_->setDisplay(-1);
    proxy_ = new FrameDelayProxy(this);
    connect(player_, &FramePlayer::changed, this, &ModuleSetPanel::updateControls);
    buildControls();
    if (document_) {
        connect(document_, &Document::setChanged, this, &ModuleSetPanel::setChanged);
        // Displays added, removed or moved shift the indices: the shown one is found by id.
        connect(document_, &Document::displayInserted, this, &ModuleSetPanel::follow);
        connect(document_, &Document::displayRemoved, this, &ModuleSetPanel::follow);
        connect(document_, &Document::displayMoved, this, &ModuleSetPanel::follow);
        // The id is read again before the list is rebuilt, because a renamed display would
        // otherwise no longer be found by follow() at the next insert, removal or move.
        connect(document_, &Document::displayChanged, this, [this](int display) {
            if (display == display_) {
                // Renamed, or another size or kind: a list (and pictures) made anew.
                id_ = document_->display(display)->id;
                showDisplay();
            }
        });
        // The list must not outlive the set it shows.
        connect(document_, &QObject::destroyed, this, [this] {
            // QPointer is already null when destroyed is emitted, so showDisplay finds no document
            // here and takes its branch that empties the list.
            display_ = -1;
            showDisplay();
        });
        connect(document_, &Document::frameRateChanged, this, [this] {
            if (document_ && rate_->value() != document_->frameRate()) {
                // The box is being brought in line with the document, so its signal is held back;
                // otherwise valueChanged would send the same rate to the document again.
                const QSignalBlocker quiet(rate_);
                rate_->setValue(document_->frameRate());
            }
            // The frame label gives the current frame's delay, which can depend on the rate, so it
            // is refreshed even when the box already had the right value.
            updateControls();
        });
        connect(document_, &Document::codeSettingsChanged, this, [this] {
            if (document_) {
                const QSignalBlocker quiet(exportDelays_);
                exportDelays_->setChecked(document_->frameDelaysExported());
            }
        });
        rate_->setValue(document_->frameRate());
        exportDelays_->setChecked(document_->frameDelaysExported());
    }
    if (App* app = App::instance()) {
        connect(app, &App::appearanceChanged, this, &ModuleSetPanel::followAppearance);
    }
    showDisplay();
}

ModuleSetPanel::~ModuleSetPanel() {
    // Stopped while the panel is whole: the player goes with the children, and tells nobody.
    player_->stopLater();
    // Child objects are deleted by the base class destructor, after id_ and pictures_ are gone. A
    // signal from the player at that point must not reach updateControls.
    disconnect(player_, nullptr, this, nullptr);
}

void ModuleSetPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Nobody could stop frames played by a panel out of sight.
    player_->stopLater();
}

// Creates the widgets, connects them and lays them out, without reading the document. The
// constructor fills in the document's rate and export choice afterwards, and updateControls
// decides what is enabled.
void ModuleSetPanel::buildControls() {
    heading_ = panel_form::heading(QString(), this);
    heading_->setObjectName(QStringLiteral("lModuleSetHeading"));
    heading_->setTextFormat(Qt::PlainText);
    heading_->setWordWrap(true);

    list_ = new SetListView(this);
    list_->setObjectName(QStringLiteral("moduleSetList"));
    list_->setAccessibleName(QStringLiteral("Module set"));
    list_->setUniformItemSizes(true);
    list_->setSpacing(1);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Picking is not loading: a click selects, a double click or Return shows the entry.
    list_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // With this policy the menu is made from the list's own actions, which are added further down,
    // so no menu object is kept.
    list_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(list_, &SetListView::showRequested, this, &ModuleSetPanel::showSelected);
    connect(list_, &SetListView::removeRequested, this, &ModuleSetPanel::removeSelected);
    connect(list_, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            showSelected();
        }
    });

    // Makes a button with the caption as its accessible name too. Callers whose caption is too
    // short on its own set a longer name afterwards, and that name also becomes the text of the
    // context menu action.
    auto button = [this](const char* objectName, const QString& caption, const QString& tip,
                         void (ModuleSetPanel::*command)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setAccessibleName(caption);
        b->setToolTip(tip);
        // In a dialog, push buttons are auto-default unless told otherwise and could take Return,
        // which the list uses to show an entry.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, command);
        return b;
    };
    show_ = button("bModuleSetShow", QStringLiteral("Show"),
                   QStringLiteral("Show the selected entry on the module (also a double click or "
                                  "Return); Undo brings back what was there"),
                   &ModuleSetPanel::showSelected);
    show_->setAccessibleName(QStringLiteral("Show on module"));
    add_ = button("bModuleSetAdd", QStringLiteral("Add"),
                  QStringLiteral("Add the pattern on the module as a new entry"),
                  &ModuleSetPanel::addCurrentPattern);
    add_->setAccessibleName(QStringLiteral("Add to set"));
    replace_ = button("bModuleSetReplace", QStringLiteral("Replace"),
                      QStringLiteral("Give the selected entry the pattern on the module"),
                      &ModuleSetPanel::replaceSelected);
    replace_->setAccessibleName(QStringLiteral("Replace in set"));
    rename_ = button("bModuleSetRename", QStringLiteral("Rename"),
                     QStringLiteral("Edit the name of the selected entry (also F2)"),
                     &ModuleSetPanel::renameSelected);
    rename_->setAccessibleName(QStringLiteral("Rename in set"));
    remove_ = button("bModuleSetRemove", QStringLiteral("Remove"),
                     QStringLiteral("Remove the selected entry (also Delete)"),
                     &ModuleSetPanel::removeSelected);
    remove_->setAccessibleName(QStringLiteral("Remove from set"));
    up_ = button("bModuleSetUp", QStringLiteral("Move up"),
                 QStringLiteral("Move the selected entry one place up"),
                 &ModuleSetPanel::moveSelectedUp);
    down_ = button("bModuleSetDown", QStringLiteral("Move down"),
                   QStringLiteral("Move the selected entry one place down"),
                   &ModuleSetPanel::moveSelectedDown);
    // The list's context menu holds the same commands; updateControls keeps them in step.
    for (QPushButton* b : {show_, add_, replace_, rename_, remove_, up_, down_}) {
        auto* action = new QAction(b->accessibleName(), list_);
        connect(action, &QAction::triggered, b, &QPushButton::click);
        list_->addAction(action);
    }

    importFont_ = button("bModuleSetImportFont", QStringLiteral("Import font…"),
                         QStringLiteral("Put the glyphs of a font into the set, one entry each"),
                         &ModuleSetPanel::importFont);
    importImage_ = button("bModuleSetImportImage", QStringLiteral("Import image…"),
                          QStringLiteral("Put a picture, or each frame of an animation, into "
                                         "the set"),
                          &ModuleSetPanel::importImage);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("lModuleSetCount"));
    count_->setTextFormat(Qt::PlainText);
    count_->setWordWrap(true);

    play_ = button("bModuleSetPlay", QStringLiteral("Play"),
                   QStringLiteral("Show the entries in turn on the module, each for its delay"),
                   &ModuleSetPanel::play);
    stop_ = button("bModuleSetStop", QStringLiteral("Stop"),
                   QStringLiteral("Stop playing and show the pattern being edited"),
                   &ModuleSetPanel::stop);
    rate_ = new QSpinBox(this);
    rate_->setObjectName(QStringLiteral("sModuleSetRate"));
    rate_->setAccessibleName(QStringLiteral("Frame rate"));
    rate_->setRange(Document::kMinFrameRate, Document::kMaxFrameRate);
    // Set before valueChanged is connected, so the default rate is not written over the document's
    // own rate while the panel is being built.
    rate_->setValue(Document::kDefaultFrameRate);
    rate_->setSuffix(QStringLiteral(" fps"));
    rate_->setToolTip(
        QStringLiteral("Frames per second for the entries without a delay of "
                       "their own"));
    connect(rate_, &QSpinBox::valueChanged, this, [this](int framesPerSecond) {
        if (document_) {
            document_->setFrameRate(framesPerSecond);
        }
    });
    delay_ = new QSpinBox(this);
    delay_->setObjectName(QStringLiteral("sModuleSetDelay"));
    delay_->setAccessibleName(QStringLiteral("Frame delay"));
    // 0 stands for no delay of its own: the entry follows the frame rate.
    delay_->setRange(0, quorvane::kMaxFrameDelayMs);
    // Qt shows this text in place of the number at the box's minimum, so 0 reads as "As the frame
    // rate" and not as "0 ms".
    delay_->setSpecialValueText(QStringLiteral("As the frame rate"));
    delay_->setSuffix(QStringLiteral(" ms"));
    delay_->setSingleStep(10);
    // Without this, typing 250 would report 2, 25 and 250 in turn, and each would be stored in the
    // set as an edit of its own. Now the value is reported when typing is finished.
    delay_->setKeyboardTracking(false);
    delay_->setToolTip(
        QStringLiteral("How long the selected entry shows when the set plays; "
                       "at the lowest it follows the frame rate"));
    // Turns the box's 0 into "no delay": 0 becomes nullopt and 40 becomes 40. updateControls makes
    // the opposite step with value_or(0).
    connect(delay_, &QSpinBox::valueChanged, this,
            [this](int ms) { setSelectedDelay(ms == 0 ? std::nullopt : std::optional<int>(ms)); });
    exportDelays_ = new QCheckBox(QStringLiteral("Delays in the code"), this);
    exportDelays_->setObjectName(QStringLiteral("cModuleSetExportDelays"));
    exportDelays_->setAccessibleName(QStringLiteral("Export delays"));
    exportDelays_->setToolTip(
        QStringLiteral("Write each frame's delay in milliseconds as a "
                       "second array beside the set's"));
    connect(exportDelays_, &QCheckBox::toggled, this, [this](bool on) {
        if (document_) {
            document_->setFrameDelaysExported(on);
        }
    });
    frameLabel_ = new QLabel(this);
    frameLabel_->setObjectName(QStringLiteral("lModuleSetFrame"));
    frameLabel_->setTextFormat(Qt::PlainText);

    auto* commands = new QGridLayout;
    commands->addWidget(show_, 0, 0);
    commands->addWidget(add_, 0, 1);
    commands->addWidget(replace_, 0, 2);
    commands->addWidget(rename_, 1, 0);
    commands->addWidget(remove_, 1, 1);
    commands->addWidget(up_, 2, 0);
    commands->addWidget(down_, 2, 1);
    commands->addWidget(importFont_, 3, 0);
    commands->addWidget(importImage_, 3, 1);

    auto* frames = new QGroupBox(QStringLiteral("Frames"), this);
    auto* frameGrid = new QGridLayout(frames);
    frameGrid->addWidget(play_, 0, 0);
    frameGrid->addWidget(stop_, 0, 1);
    frameGrid->addWidget(frameLabel_, 0, 2);
    auto* rateLabel = panel_form::caption(QStringLiteral("Frame rate:"), frames);
    rateLabel->setBuddy(rate_);
    frameGrid->addWidget(rateLabel, 1, 0);
    frameGrid->addWidget(rate_, 1, 1, 1, 2);
    auto* delayLabel = panel_form::caption(QStringLiteral("Delay:"), frames);
    delayLabel->setBuddy(delay_);
    frameGrid->addWidget(delayLabel, 2, 0);
    frameGrid->addWidget(delay_, 2, 1, 1, 2);
    frameGrid->addWidget(exportDelays_, 3, 0, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    // The stretch factor gives spare height to the list; the other rows keep the height they need.
    layout->addWidget(list_, 1);
    layout->addWidget(count_);
    layout->addLayout(commands);
    layout->addWidget(frames);
}

// An index the document does not have is turned into -1 first, so asking for an unknown display
// while none is shown counts as no change. Selecting the shown display again returns early and
// keeps the list, its selection and any playing as they are.
void ModuleSetPanel::setSelectedDisplay(int display) {
    if (!document_ || !document_->hasDisplay(display)) {
        display = -1;
    }
    if (display == display_) {
        return;
    }
    player_->setDisplay(display);
    display_ = display;
    id_ = display >= 0 ? document_->display(display)->id : QString();
    showDisplay();
}

// Looks up the remembered id and rebuilds the list if its index differs. With the shown display at
// 2, an insert at 0 gives 3 and a new model; an insert behind it still gives 2, and the selection
// stays untouched.
void ModuleSetPanel::follow() {
    const int now = document_ && !id_.isEmpty() ? document_->indexOf(id_) : -1;
    if (now == display_) {
        return;
    }
    display_ = now;
    if (now < 0) {
        // Once the display is gone its id is forgotten, so a display inserted later under the same
        // id is not taken up without being selected.
        id_.clear();
    }
    // The list model knows its display by index: a new one for the new index.
    showDisplay();
}

// Swaps the list over to the display at display_, or empties it when there is none. The old model
// lives until the proxy has let go of it, and the closing updateControls brings the buttons and
// labels in line with the new list.
void ModuleSetPanel::showDisplay() {
    const Document::Display* shown = document_ ? document_->display(display_) : nullptr;
    SetListModel* old = model_;
    // While this is null, selectedEntry and listIndex give nothing, so a signal sent as the list
    // is emptied cannot lead to a row of the old model.
    model_ = nullptr;
    if (shown != nullptr) {
        const QSize size =
            PatternPictures::fittingSize(layoutOf(*shown), kPictureHeight, kPictureMaxWidth);
        auto pictures = std::make_unique<PatternPictures>(panel_form::pictureColours(), size);
        pictures->setModule(shown->module);
        model_ = new SetListModel(document_, display_, *pictures, this);
        // A module's set edits are steps of the history, as its patterns' are.
        model_->setUndoableEdits(true);
        connect(model_, &SetListModel::renameRefused, this, &ModuleSetPanel::status);
        list_->setIconSize(size);
        // The proxy changes source before the old model is deleted, so it is not left over a model
        // that is gone.
        proxy_->setSourceModel(model_);
        list_->setModel(proxy_);
        connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &ModuleSetPanel::updateControls);
        connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &ModuleSetPanel::updateControls);
        // The old model's pictures go after the model that draws from them.
        delete old;
        // Moving the unique_ptr leaves the new pictures at the same address, where the new model
        // was given them. The assignment is also what frees the old pictures.
        pictures_ = std::move(pictures);
    } else {
        list_->setModel(nullptr);
        proxy_->setSourceModel(nullptr);
        delete old;
        pictures_.reset();
    }
    updateControls();
}

const quorvane::PatternSet* ModuleSetPanel::set() const {
    return document_ ? document_->set(display_) : nullptr;
}

// The row comes from the proxy and is used as an entry index without mapping it back, so the proxy
// must keep the rows in the set's order. The check against the set's size covers a list that has
// not caught up yet: row 3 of a set cut to three entries gives nothing.
std::optional<std::size_t> ModuleSetPanel::selectedEntry() const {
    if (model_ == nullptr || list_->selectionModel() == nullptr) {
        return std::nullopt;
    }
    const QModelIndexList selected = list_->selectionModel()->selectedIndexes();
    if (selected.isEmpty() || !selected.front().isValid()) {
        return std::nullopt;
    }
    // The document's set, which the list follows; none once the document is gone.
    const auto row = static_cast<std::size_t>(selected.front().row());
    const quorvane::PatternSet* shown = set();
    return shown != nullptr && row < shown->size() ? std::optional<std::size_t>(row) : std::nullopt;
}

void ModuleSetPanel::selectEntry(std::size_t index) {
    select(index);
}

// Makes the entry both current and selected and scrolls it into view. An index that has no row
// clears the selection instead, which disables the commands that need one.
void ModuleSetPanel::select(std::size_t index) {
    if (model_ == nullptr) {
        return;
    }
    const QModelIndex row = listIndex(index);
    if (!row.isValid()) {
        list_->selectionModel()->clearSelection();
        return;
    }
    list_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    list_->scrollTo(row);
}

// The view works on the proxy, so its selection, scrolling and editing need the proxy's index; one
// made by model_ directly would belong to the wrong model.
QModelIndex ModuleSetPanel::listIndex(std::size_t row) const {
    return model_ != nullptr ? proxy_->mapFromSource(model_->index(static_cast<int>(row)))
                             : QModelIndex();
}

// Playing state is kept in the player alone. The panel asks it each time and learns of changes
// through its changed signal.
bool ModuleSetPanel::playing() const {
    return player_->playing();
}

std::size_t ModuleSetPanel::playedFrame() const {
    return player_->frame();
}

int ModuleSetPanel::frameDelayMs() const {
    return player_->frameDelayMs();
}

void ModuleSetPanel::setTimedFrames(bool timed) {
    player_->setTimedFrames(timed);
}

void ModuleSetPanel::play() {
    player_->play();
}

void ModuleSetPanel::stop() {
    player_->stop();
}

void ModuleSetPanel::advanceFrame() {
    player_->advance();
}

QString ModuleSetPanel::displayName() const {
    const Document::Display* shown = document_ ? document_->display(display_) : nullptr;
    return shown != nullptr ? panel_form::quoted(shown->id) : QString();
}

void ModuleSetPanel::status(const QString& text) {
    if (host_) {
        host_->showStatus(text);
    }
}

// True when the display already has a set or an empty one of its shape could be added. Callers
// read the set from the document again afterwards, since it may have just been created.
bool ModuleSetPanel::ensureSet() {
    const Document::Display* shown = document_ ? document_->display(display_) : nullptr;
    if (shown == nullptr) {
        return false;
    }
    return shown->set || document_->addSet(display_, quorvane::PatternSet(shown->desc));
}

// Stores a whole new set in one document change, for edits prepared on a copy. The selection is
// set after the store, because the row to select may not exist in the list before it.
bool ModuleSetPanel::storeSet(const quorvane::PatternSet& next,
                              std::optional<std::size_t> selectAfter) {
    if (!ensureSet() || !document_->setSet(display_, next, true)) {
        return false;
    }
    if (selectAfter) {
        select(*selectAfter);
    }
    return true;
}

std::optional<quorvane::Pattern> ModuleSetPanel::patternOnDisplay() {
    // What is taken must be what the module holds, not a frame being played.
    stop();
    const Document::Display* shown = document_ ? document_->display(display_) : nullptr;
    return shown != nullptr ? quorvane::Pattern::fromBits(shown->desc, shown->pattern)
                            : std::nullopt;
}

void ModuleSetPanel::addCurrentPattern() {
    const std::optional<quorvane::Pattern> current = patternOnDisplay();
    // The pattern is checked before ensureSet runs, so a display whose pattern cannot be had is
    // not left with a new empty set.
    if (!current || !ensureSet() || model_ == nullptr) {
        return;
    }
    const quorvane::SetEditResult result = model_->add(*current);
    if (!result) {
        status(toQString(result.message));
        return;
    }
    select(result.index);
    status(QStringLiteral("Added %1 to the set of %2.")
               .arg(panel_form::quoted(toQString(set()->get(result.index)->name)), displayName()));
}

void ModuleSetPanel::replaceSelected() {
    const std::optional<std::size_t> row = selectedEntry();
    // The row is checked first: without a selection nothing is replaced, so a running playback is
    // not stopped for nothing.
    const std::optional<quorvane::Pattern> current = row ? patternOnDisplay() : std::nullopt;
    if (!current || model_ == nullptr) {
        return;
    }
    const quorvane::SetEditResult result = model_->replace(*row, *current);
    if (!result) {
        status(toQString(result.message));
        return;
    }
    status(QStringLiteral("%1 now has the pattern on the module.")
               .arg(panel_form::quoted(toQString(set()->get(result.index)->name))));
}

// Opens the list's own editor on the row; the name is stored through the model. A refused name
// comes back through renameRefused and appears as a status text.
void ModuleSetPanel::renameSelected() {
    if (const std::optional<std::size_t> row = selectedEntry()) {
        list_->setFocus(Qt::OtherFocusReason);
        list_->edit(listIndex(*row));
    }
}

void ModuleSetPanel::removeSelected() {
    const std::optional<std::size_t> row = selectedEntry();
    if (!row || model_ == nullptr) {
        return;
    }
    // Copied, not referred to: the entry is gone by the time the status text needs its name.
    const std::string name = set()->get(*row)->name;
    const quorvane::SetEditResult result = model_->remove(*row);
    if (!result) {
        status(toQString(result.message));
        return;
    }
    // The next entry takes the removed one's place in the selection, or the last one.
    if (const std::size_t size = set()->size(); size > 0) {
        // With two entries left, an index of 2 becomes min(2, 1) = 1, the new last row. The test
        // for size > 0 also keeps the unsigned size - 1 from wrapping round on an emptied set.
        select(std::min(result.index, size - 1));
    }
    status(QStringLiteral("Removed %1 from the set of %2.")
               .arg(panel_form::quoted(toQString(name)), displayName()));
}

// Shared end of both move commands: success selects the entry at its new index, so repeated clicks
// keep moving the same entry, and a refusal is shown as status text.
void ModuleSetPanel::moved(const quorvane::SetEditResult& result) {
    // The selection moves with the entry.
    if (result) {
        select(result.index);
    } else {
        status(toQString(result.message));
    }
}

void ModuleSetPanel::moveSelectedUp() {
    if (const std::optional<std::size_t> row = selectedEntry(); row && model_ != nullptr) {
        moved(model_->moveUp(*row));
    }
}

void ModuleSetPanel::moveSelectedDown() {
    if (const std::optional<std::size_t> row = selectedEntry(); row && model_ != nullptr) {
        moved(model_->moveDown(*row));
    }
}

void ModuleSetPanel::showSelected() {
    const std::optional<std::size_t> row = selectedEntry();
    // The pointer goes into the document's set and is still read after the pattern is set, so
    // nothing in between may edit that set.
    const quorvane::PatternEntry* entry = row && set() != nullptr ? set()->get(*row) : nullptr;
    if (entry == nullptr) {
        return;
    }
    // The module is to show the entry, not the frame being played.
    stop();
    document_->setPattern(display_, entry->pattern.bits());
    status(QStringLiteral("Showing %1 on %2.")
               .arg(panel_form::quoted(toQString(entry->name)), displayName()));
}

// Changes a copy of the set and stores it whole. A delay equal to the entry's present one returns
// early, so no document change is made for it.
void ModuleSetPanel::setSelectedDelay(std::optional<int> delayMs) {
    const std::optional<std::size_t> row = selectedEntry();
    if (!row || set() == nullptr || set()->get(*row)->delayMs == delayMs) {
        return;
    }
    quorvane::PatternSet next = *set();
    const quorvane::SetEditResult result = next.setDelay(*row, delayMs);
    if (!result) {
        status(toQString(result.message));
        // The box still shows the refused value; this puts the stored delay back into it.
        updateControls();
        return;
    }
    storeSet(next, row);
}

void ModuleSetPanel::setChanged(int display) {
    if (display == display_) {
        updateControls();
    }
}

// Works out every text and enabled state afresh, so it can follow any change in any order and
// keeps no state of its own.
void ModuleSetPanel::updateControls() {
    const Document::Display* shown = document_ ? document_->display(display_) : nullptr;
    const quorvane::PatternSet* frames = set();
    const std::size_t size = frames != nullptr ? frames->size() : 0;
    // A row is given just when it lies inside the set, so wherever `selected` is true, `frames` is
    // not null and the entry exists. The lines below rely on this.
    const std::optional<std::size_t> row = selectedEntry();
    const bool selected = row.has_value();

    if (shown == nullptr) {
        heading_->setText(QStringLiteral("No module selected"));
        count_->setText(QStringLiteral("Select a module to see its set."));
    } else {
        const std::string what =
            shown->module ? shown->module->description() : quorvane::setNoun(shown->desc);
        heading_->setText(QStringLiteral("Set of %1 (%2)").arg(displayName(), toQString(what)));
        if (size == 0) {
            count_->setText(QStringLiteral("No entries yet: add the pattern on the module."));
        } else if (frames->full()) {
            count_->setText(QStringLiteral("%1: the set is full.").arg(entriesText(size)));
        } else {
            count_->setText(entriesText(size));
        }
    }
    list_->setEnabled(shown != nullptr);
    show_->setEnabled(selected);
    // A display without a set can still be added to, because addCurrentPattern creates the set
    // first.
    add_->setEnabled(shown != nullptr && (frames == nullptr || !frames->full()));
    replace_->setEnabled(selected);
    rename_->setEnabled(selected);
    remove_->setEnabled(selected);
    up_->setEnabled(selected && *row > 0);
    // Written as an addition because size is unsigned. In a set of three, row 1 gives 2 < 3 and
    // may move down; row 2 gives 3 < 3 and may not.
    down_->setEnabled(selected && *row + 1 < size);
    const QList<QAction*> actions = list_->actions();
    const QPushButton* buttons[] = {show_, add_, replace_, rename_, remove_, up_, down_};
    // Pairs actions and buttons by position and stops at the shorter of the two, so an action
    // added to the list later is left alone.
    for (qsizetype k = 0; k < actions.size() && k < static_cast<qsizetype>(std::size(buttons));
         ++k) {
        actions[k]->setEnabled(buttons[k]->isEnabled());
    }

    importFont_->setEnabled(canImportFont() && (frames == nullptr || !frames->full()));
    importImage_->setEnabled(canImportImage() && (frames == nullptr || !frames->full()));
    play_->setEnabled(!playing() && size > 0);
    stop_->setEnabled(playing());
    delay_->setEnabled(selected);
    {
        // Showing another entry's delay is not an edit, so the box must not call setSelectedDelay
        // from here.
        const QSignalBlocker quiet(delay_);
        const quorvane::PatternEntry* entry = selected ? frames->get(*row) : nullptr;
        delay_->setValue(entry != nullptr ? entry->delayMs.value_or(0) : 0);
    }
    // Frames count from 0 in the player and from 1 for the user: frame 0 of 8 reads "Frame 1 of
    // 8".
    frameLabel_->setText(playing() ? QStringLiteral("Frame %1 of %2, %3 ms")
                                         .arg(playedFrame() + 1)
                                         .arg(size)
                                         .arg(frameDelayMs())
                                   : QString());
}

// False for a display with no module attached, whatever its shape.
bool ModuleSetPanel::characterCells() const {
    const Document::Display* shown = document_ ? document_->display(display_) : nullptr;
    return shown != nullptr && shown->module &&
           shown->module->kind() == quorvane::ModuleKind::CharacterCells;
}

quorvane::ModuleLayout ModuleSetPanel::layoutOf(const Document::Display& shown) {
    return shown.module ? quorvane::ModuleLayout(*shown.module)
                        : quorvane::ModuleLayout(shown.desc);
}

bool ModuleSetPanel::canImportFont() const {
    const Document::Display* shown = document_ ? document_->display(display_) : nullptr;
    return shown != nullptr && quorvane::glyphGrid(shown->desc, characterCells()).has_value();
}

// Character cells are excluded by name, since their shape alone could still pass as a grid.
bool ModuleSetPanel::canImportImage() const {
    const Document::Display* shown = document_ ? document_->display(display_) : nullptr;
    return shown != nullptr && shown->desc.isGrid() && !characterCells();
}

void ModuleSetPanel::importFont() {
    if (!canImportFont()) {
        return;
    }
    const Document::Display* shown = document_->display(display_);
    const std::size_t entries = shown->set ? shown->set->size() : 0;
    // Taking the value out of glyphGrid without a test rests on canImportFont above, which checked
    // the same call with the same arguments.
    auto* dialog = new FontImportDialog(
        shown->desc, *quorvane::glyphGrid(shown->desc, characterCells()), entries, this);
    dialog->setShape(layoutOf(*shown), shown->module);
    openImport(dialog);
}

void ModuleSetPanel::importImage() {
    if (!canImportImage()) {
        return;
    }
    const Document::Display* shown = document_->display(display_);
    auto* dialog = new ImageImportDialog(shown->desc, shown->set ? shown->set->size() : 0, this);
    dialog->setShape(layoutOf(*shown), shown->module);
    openImport(dialog);
}

// open() returns at once, so the result arrives later through accepted. The display's index is
// kept from now, for takeImport to compare with the one shown then. Delete on close is a deferred
// delete, so the handler can still read the dialog.
void ModuleSetPanel::openImport(ImportDialog* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const int display = display_;
    connect(dialog, &QDialog::accepted, this, [this, dialog, display] {
        takeImport(display, dialog->previewSet(),
                   dialog->placement() == ImportDialog::Placement::Replace);
    });
    // The dialog blocks this window while it is open, so the Stop button would be out of reach of
    // a playback left running.
    stop();
    dialog->open();
}

// Takes the import if the index is still the shown one and the shape still matches. A display that
// just moved counts as changed as well: opened at 1 and followed to 2, it takes nothing.
void ModuleSetPanel::takeImport(int display, const quorvane::PatternSet& imported, bool replace) {
    const Document::Display* shown = document_ ? document_->display(display_) : nullptr;
    if (display != display_ || shown == nullptr || shown->desc != imported.desc()) {
        status(
            QStringLiteral("The module changed while the import was open: nothing was "
                           "imported."));
        return;
    }
    if (!ensureSet()) {
        return;
    }
    // The import is merged into a copy, so the document sees one change. Reading the document's
    // set without a check relies on ensureSet having succeeded just above.
    quorvane::PatternSet next = replace ? imported : *document_->set(display_);
    const quorvane::MergeResult appended = replace ? quorvane::MergeResult{imported.size(), 0, 0}
                                                   : quorvane::appendEntries(next, imported);
    // Selects the first imported entry. After a replace that is 0; after adding 3 entries to 5,
    // the size is 8 and 8 - 3 = 5 is the first new row.
    if (!storeSet(next, replace ? std::optional<std::size_t>(0)
                                : std::optional<std::size_t>(next.size() - appended.added))) {
        return;
    }
    status(replace ? QStringLiteral("The set of %1 now holds the %2 imported.")
                         .arg(displayName(), entriesText(imported.size()))
                   : toQString(quorvane::appendMessage(appended)));
}

// The colours are changed before the model is told, because the list redraws from these pictures.
// Without a shown display there are neither pictures nor a model, and nothing happens.
void ModuleSetPanel::followAppearance() {
    if (pictures_) {
        pictures_->setColours(panel_form::pictureColours());
    }
    if (model_ != nullptr) {
        model_->picturesChanged();
    }
}
