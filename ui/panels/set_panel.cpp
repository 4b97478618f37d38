#include "set_panel.h"

#include <QAction>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>
#include <string>
#include <utility>

#include "app.h"
#include "builtin_sets.h"
#include "document.h"
#include "frame_player.h"
#include "named_combo_box.h"
#include "panel_form.h"
#include "panel_host.h"
#include "panel_questions.h"
#include "pattern_pictures.h"
#include "set_commands.h"
#include "set_list_model.h"
#include "set_list_view.h"
#include "stored_settings.h"

namespace {

using quorvane::DisplayKind;

constexpr std::array<DisplayKind, 3> kDisplays = {DisplayKind::Digit1, DisplayKind::Digit2,
                                                  DisplayKind::Matrix};
constexpr int kPictureSize = 48;

using panel_form::indexOf;
using panel_form::slot;

using panel_form::noun;

LedBoard::Colours currentColours() {
    if (const App* app = App::instance()) {
        return {app->cSelected, app->cDefault, app->cBorder};
    }
    return {QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0xFF, 0x00), QColor(Qt::black)};
}

}  // namespace

SetPanel::SetPanel(Document* document, PanelHost* host, QWidget* parent)
    : QWidget(parent),
      document_(document),
      host_(host),
      pictures_(
          std::make_unique<PatternPictures>(currentColours(), QSize(kPictureSize, kPictureSize))) {
    setObjectName(QStringLiteral("SetPanel"));
    ask_ = [this](DisplayKind, const QString& question, BuiltinAnswer answer) {
        panel_questions::askWithMessageBox(
            this, QStringLiteral("Load built-in set"), question,
            QStringLiteral("Replacing removes the entries the set has now; adding keeps them."),
            {{QStringLiteral("Replace"), QMessageBox::DestructiveRole},
             {QStringLiteral("Add missing"), QMessageBox::AcceptRole}},
            1, this, [answer = std::move(answer)](std::optional<int> choice) {
                answer(!choice        ? BuiltinChoice::Cancel
                       : *choice == 0 ? BuiltinChoice::Replace
                                      : BuiltinChoice::AddMissing);
            });
    };
    for (const DisplayKind display : kDisplays) {
        auto* model = new SetListModel(document, indexOf(display), *pictures_, this);
        models_[slot(display)] = model;
        connect(model, &SetListModel::renameRefused, this, &SetPanel::status);
    }
    player_ = new FramePlayer(document, this);
    connect(player_, &FramePlayer::changed, this, &SetPanel::updateControls);

    buildControls();
    buildActions();

    if (document_) {
        // The lists follow the document before the controls do: theirs are the first
        // connections.
        connect(document_, &Document::setChanged, this, &SetPanel::setChanged);
        connect(document_, &Document::frameRateChanged, this, &SetPanel::frameRateChanged);
        frameRateChanged();
    }
    if (host_) {
        connect(host_, &PanelHost::characterTyped, this, &SetPanel::characterTyped);
    }
    fillBuiltinRange();
    if (!loadProblem().isEmpty()) {
        status(loadProblem());
    }
    if (App* app = App::instance()) {
        connect(app, &App::appearanceChanged, this, &SetPanel::followAppearance);
    }
    updateControls();
}

SetPanel::~SetPanel() {
    // Stopped while the panel is whole: the player goes with the children, and tells nobody.
    player_->stopLater();
    disconnect(player_, nullptr, this, nullptr);
}

void SetPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The display being edited is the one that had the focus last, as the host followed it.
    const std::optional<int> focused = host_ ? host_->lastFocusedDisplay() : std::nullopt;
    if (focused && *focused >= 0 && *focused < static_cast<int>(kDisplays.size())) {
        showSet(kDisplays[static_cast<std::size_t>(*focused)]);
    }
}

void SetPanel::fillBuiltinRange() {
    const quorvane::PatternSet builtin =
        quorvane::builtinSet(quorvane::descriptionOf(shownDisplay()));
    for (QComboBox* combo : {builtinFrom_, builtinTo_}) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const quorvane::PatternEntry& entry : builtin.entries()) {
            combo->addItem(QString::fromStdString(entry.name));
        }
    }
    // The whole set unless the user narrows it.
    builtinFrom_->setCurrentIndex(0);
    builtinTo_->setCurrentIndex(builtinTo_->count() - 1);
}

void SetPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Nobody could stop frames played by a panel out of sight.
    player_->stopLater();
}

void SetPanel::buildControls() {
    chooser_ = new QTabBar(this);
    chooser_->setObjectName(QStringLiteral("setChooser"));
    chooser_->setAccessibleName(QStringLiteral("Set shown"));
    chooser_->setExpanding(true);
    chooser_->setDocumentMode(true);
    chooser_->setDrawBase(false);
    stack_ = new QStackedWidget(this);
    for (const DisplayKind display : kDisplays) {
        chooser_->addTab(panel_form::title(display));
        auto* view = new SetListView(stack_);
        view->setObjectName(QStringLiteral("setList%1").arg(quorvane::selectorOf(display)));
        view->setAccessibleName(panel_form::title(display) + QStringLiteral(" set"));
        view->setModel(models_[slot(display)]);
        view->setIconSize(QSize(kPictureSize, kPictureSize));
        view->setUniformItemSizes(true);
        view->setSpacing(1);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Picking is not loading: a click selects, a double click or Return shows the entry.
        view->setEditTriggers(QAbstractItemView::EditKeyPressed);
        panel_questions::showActionsAsContextMenu(view);
        connect(view, &SetListView::showRequested, this, &SetPanel::showSelected);
        connect(view, &SetListView::removeRequested, this, &SetPanel::removeSelected);
        // The press of a double click has selected the entry.
        connect(view, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
            if (index.isValid()) {
                showSelected();
            }
        });
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &SetPanel::updateControls);
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &SetPanel::updateControls);
        lists_[slot(display)] = view;
        stack_->addWidget(view);
    }
    connect(chooser_, &QTabBar::currentChanged, this, [this](int index) {
        stack_->setCurrentIndex(index);
        nameControls();
        fillBuiltinRange();
        updateControls();
    });

    auto button = [this](const char* objectName, const QString& caption, const QString& tip,
                         void (SetPanel::*command)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, command);
        return b;
    };
    show_ = button("bSetShow", QStringLiteral("Show"),
                   QStringLiteral("Show the selected entry on its display (also a double click "
                                  "or Return); Undo brings back what was there"),
                   &SetPanel::showSelected);
    add_ = button("bSetAdd", QStringLiteral("Add"),
                  QStringLiteral("Add the pattern on the display as a new entry"),
                  &SetPanel::addCurrentPattern);
    replace_ = button("bSetReplace", QStringLiteral("Replace"),
                      QStringLiteral("Give the selected entry the pattern on the display"),
                      &SetPanel::replaceSelected);
    rename_ = button("bSetRename", QStringLiteral("Rename"),
                     QStringLiteral("Edit the name of the selected entry (also F2)"),
                     &SetPanel::renameSelected);
    remove_ = button("bSetRemove", QStringLiteral("Remove"),
                     QStringLiteral("Remove the selected entry (also Delete)"),
                     &SetPanel::removeSelected);
    up_ = button("bSetUp", QStringLiteral("Move up"),
                 QStringLiteral("Move the selected entry one place up"), &SetPanel::moveSelectedUp);
    up_->setAccessibleName(QStringLiteral("Move up"));
    down_ = button("bSetDown", QStringLiteral("Move down"),
                   QStringLiteral("Move the selected entry one place down"),
                   &SetPanel::moveSelectedDown);
    down_->setAccessibleName(QStringLiteral("Move down"));
    builtin_ = button("bSetBuiltin", QStringLiteral("Load built-in set"),
                      QStringLiteral("Put the character set that comes with the program in this "
                                     "set"),
                      &SetPanel::loadBuiltinSet);
    builtinFrom_ = new NamedComboBox(this);
    builtinFrom_->setObjectName(QStringLiteral("setBuiltinFrom"));
    builtinFrom_->setAccessibleName(QStringLiteral("Built-in entries from"));
    builtinFrom_->setToolTip(QStringLiteral("The first built-in entry to load"));
    builtinTo_ = new NamedComboBox(this);
    builtinTo_->setObjectName(QStringLiteral("setBuiltinTo"));
    builtinTo_->setAccessibleName(QStringLiteral("Built-in entries to"));
    builtinTo_->setToolTip(QStringLiteral("The last built-in entry to load"));

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("lSetCount"));
    count_->setTextFormat(Qt::PlainText);
    count_->setWordWrap(true);

    play_ = button("bSetPlay", QStringLiteral("Play"),
                   QStringLiteral("Show the entries of the matrix set in turn on the matrix"),
                   &SetPanel::play);
    play_->setAccessibleName(QStringLiteral("Play"));
    stop_ =
        button("bSetStop", QStringLiteral("Stop"),
               QStringLiteral("Stop playing and show the pattern being edited"), &SetPanel::stop);
    stop_->setAccessibleName(QStringLiteral("Stop"));
    rate_ = new QSpinBox(this);
    rate_->setObjectName(QStringLiteral("sSetRate"));
    rate_->setAccessibleName(QStringLiteral("Frame rate"));
    rate_->setRange(Document::kMinFrameRate, Document::kMaxFrameRate);
    rate_->setValue(Document::kDefaultFrameRate);
    rate_->setSuffix(QStringLiteral(" fps"));
    rate_->setToolTip(QStringLiteral("Frames per second"));
    connect(rate_, &QSpinBox::valueChanged, this, [this](int framesPerSecond) {
        if (document_) {
            document_->setFrameRate(framesPerSecond);
        }
    });
    auto* rateLabel = new QLabel(QStringLiteral("Frame rate:"), this);
    rateLabel->setBuddy(rate_);
    frameLabel_ = new QLabel(this);
    frameLabel_->setObjectName(QStringLiteral("lSetFrame"));
    frameLabel_->setTextFormat(Qt::PlainText);

    auto* commands = new QVBoxLayout;
    commands->addWidget(show_);
    commands->addSpacing(8);
    for (QPushButton* b : {add_, replace_, rename_, remove_}) {
        commands->addWidget(b);
    }
    commands->addSpacing(8);
    commands->addWidget(up_);
    commands->addWidget(down_);
    commands->addStretch(1);
    commands->addWidget(builtin_);
    auto* range = new QHBoxLayout;
    range->addWidget(builtinFrom_);
    range->addWidget(new QLabel(QStringLiteral("to"), this));
    range->addWidget(builtinTo_);
    commands->addLayout(range);

    auto* middle = new QHBoxLayout;
    middle->addWidget(stack_, 1);
    middle->addLayout(commands);

    auto* frames = new QGroupBox(QStringLiteral("Matrix frames"), this);
    auto* frameRow = new QHBoxLayout(frames);
    frameRow->addWidget(play_);
    frameRow->addWidget(stop_);
    frameRow->addSpacing(8);
    frameRow->addWidget(rateLabel);
    frameRow->addWidget(rate_);
    frameRow->addStretch(1);
    frameRow->addWidget(frameLabel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chooser_);
    layout->addLayout(middle, 1);
    layout->addWidget(count_);
    layout->addWidget(frames);
    nameControls();
}

void SetPanel::buildActions() {
    auto action = [this](const QString& text, void (SetPanel::*command)()) {
        auto* a = new QAction(text, this);
        connect(a, &QAction::triggered, this, command);
        return a;
    };
    showAction_ = action(QStringLiteral("Show on the display\tReturn"), &SetPanel::showSelected);
    addAction_ =
        action(QStringLiteral("Add the pattern on the display"), &SetPanel::addCurrentPattern);
    replaceAction_ = action(QStringLiteral("Replace with the pattern on the display"),
                            &SetPanel::replaceSelected);
    renameAction_ = action(QStringLiteral("Rename\tF2"), &SetPanel::renameSelected);
    // The keys themselves are the list's (SetListView); the menu only names them.
    removeAction_ = action(QStringLiteral("Remove\tDel"), &SetPanel::removeSelected);
    upAction_ = action(QStringLiteral("Move up"), &SetPanel::moveSelectedUp);
    downAction_ = action(QStringLiteral("Move down"), &SetPanel::moveSelectedDown);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    for (QListView* view : lists_) {
        view->addActions({showAction_, separator, addAction_, replaceAction_, renameAction_,
                          removeAction_, upAction_, downAction_});
    }
}

SetListModel* SetPanel::model(DisplayKind display) const {
    return models_[slot(display)];
}

QListView* SetPanel::list(DisplayKind display) const {
    return lists_[slot(display)];
}

const quorvane::PatternSet& SetPanel::set(DisplayKind display) const {
    return model(display)->set();
}

bool SetPanel::replaceSet(DisplayKind display, const quorvane::PatternSet& set) {
    return document_ && document_->setSet(indexOf(display), set);
}

QString SetPanel::loadProblem() const {
    return document_ ? document_->setLoadProblem() : QString();
}

namespace {

QString displayId(DisplayKind display) {
    static const QString ids[] = {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("mt")};
    return ids[slot(display)];
}

}  // namespace

QString SetPanel::storeKey(DisplayKind display) {
    return quorvane::settings::keyOf(quorvane::settings::kSet, displayId(display));
}

QString SetPanel::keptAsideKey(DisplayKind display) {
    return quorvane::settings::keyOf(quorvane::settings::kSetKeptAside, displayId(display));
}

QString SetPanel::frameRateKey() {
    return quorvane::settings::keyOf(quorvane::settings::kFrameRate);
}

DisplayKind SetPanel::shownDisplay() const {
    const int index = chooser_->currentIndex();
    return index >= 0 && index < static_cast<int>(kDisplays.size())
               ? kDisplays[static_cast<std::size_t>(index)]
               : DisplayKind::Digit1;
}

void SetPanel::showSet(DisplayKind display) {
    chooser_->setCurrentIndex(static_cast<int>(slot(display)));
}

std::vector<std::size_t> SetPanel::selectedEntries() const {
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : list(shownDisplay())->selectionModel()->selectedIndexes()) {
        if (index.isValid()) {
            rows.push_back(static_cast<std::size_t>(index.row()));
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SetPanel::selectEntries(const std::vector<std::size_t>& rows) {
    QListView* view = list(shownDisplay());
    QItemSelection selection;
    for (const std::size_t row : rows) {
        const QModelIndex index = model(shownDisplay())->index(static_cast<int>(row));
        if (index.isValid()) {
            selection.select(index, index);
        }
    }
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.empty()) {
        const QModelIndex first = model(shownDisplay())->index(static_cast<int>(rows.front()));
        view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        view->scrollTo(first);
    }
}

std::optional<std::size_t> SetPanel::selectedEntry() const {
    const QListView* view = list(shownDisplay());
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    if (selected.isEmpty() || !selected.front().isValid()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(selected.front().row());
}

void SetPanel::selectEntry(std::size_t index) {
    select(shownDisplay(), index);
}

void SetPanel::select(DisplayKind display, std::size_t index) {
    QListView* view = list(display);
    const QModelIndex row = model(display)->index(static_cast<int>(index));
    if (!row.isValid()) {
        view->selectionModel()->clearSelection();
        return;
    }
    view->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(row);
}

void SetPanel::setBuiltinQuestion(BuiltinQuestion question) {
    ask_ = std::move(question);
}

bool SetPanel::playing() const {
    return player_->playing();
}

std::size_t SetPanel::playedFrame() const {
    return player_->frame();
}

int SetPanel::frameRate() const {
    return player_->frameRate();
}

int SetPanel::frameIntervalMs() const {
    return player_->frameIntervalMs();
}

void SetPanel::setTimedFrames(bool timed) {
    player_->setTimedFrames(timed);
}

void SetPanel::play() {
    player_->play();
}

void SetPanel::stop() {
    player_->stop();
}

void SetPanel::advanceFrame() {
    player_->advance();
}

void SetPanel::updateControls() {
    const DisplayKind display = shownDisplay();
    const quorvane::PatternSet& shown = set(display);
    const std::optional<std::size_t> row = selectedEntry();
    const bool selected = row.has_value() && *row < shown.size();
    // Remove and the moves take every selected entry; the others one.
    const std::vector<std::size_t> rows = selectedEntries();
    const bool one = rows.size() == 1;

    show_->setEnabled(selected);
    add_->setEnabled(!shown.full());
    add_->setToolTip(shown.full()
                         ? QStringLiteral("The set is full: it holds at most %1 entries")
                               .arg(quorvane::kMaxSetEntries)
                         : QStringLiteral("Add the pattern on the display as a new entry"));
    show_->setEnabled(selected && one);
    replace_->setEnabled(selected && one);
    rename_->setEnabled(selected && one);
    remove_->setEnabled(selected);
    up_->setEnabled(selected && rows.front() > 0);
    down_->setEnabled(selected && rows.back() + 1 < shown.size());
    showAction_->setEnabled(show_->isEnabled());
    replaceAction_->setEnabled(replace_->isEnabled());
    renameAction_->setEnabled(rename_->isEnabled());
    removeAction_->setEnabled(remove_->isEnabled());
    upAction_->setEnabled(up_->isEnabled());
    downAction_->setEnabled(down_->isEnabled());
    addAction_->setEnabled(add_->isEnabled());

    if (shown.empty()) {
        count_->setText(
            QStringLiteral("No entries yet: add the pattern on the display, or load "
                           "the built-in set."));
    } else if (shown.full()) {
        count_->setText(QStringLiteral("%1 entries: the set is full.").arg(shown.size()));
    } else {
        count_->setText(shown.size() == 1 ? QStringLiteral("1 entry")
                                          : QStringLiteral("%1 entries").arg(shown.size()));
    }

    play_->setEnabled(!playing() && !set(DisplayKind::Matrix).empty() && document_);
    stop_->setEnabled(playing());
    updateFrameLabel();
}

void SetPanel::updateFrameLabel() {
    frameLabel_->setText(playing() ? QStringLiteral("Frame %1 of %2")
                                         .arg(playedFrame() + 1)
                                         .arg(set(DisplayKind::Matrix).size())
                                   : QString());
}

void SetPanel::nameControls() {
    // Set only when the display changes: every new name is announced to assistive technology.
    const QString name = noun(shownDisplay());
    show_->setAccessibleName(QStringLiteral("Show on %1 display").arg(name));
    add_->setAccessibleName(QStringLiteral("Add to %1 set").arg(name));
    replace_->setAccessibleName(QStringLiteral("Replace in %1 set").arg(name));
    rename_->setAccessibleName(QStringLiteral("Rename in %1 set").arg(name));
    remove_->setAccessibleName(QStringLiteral("Remove from %1 set").arg(name));
    builtin_->setAccessibleName(QStringLiteral("Load built-in %1 set").arg(name));
}

void SetPanel::status(const QString& text) {
    if (host_) {
        host_->showStatus(text);
    }
}

void SetPanel::setChanged(int display) {
    if (display < 0 || display >= static_cast<int>(kDisplays.size())) {
        return;
    }
    const DisplayKind kind = kDisplays[static_cast<std::size_t>(display)];
    updateControls();
    emit setsChanged(kind);
}

void SetPanel::frameRateChanged() {
    if (document_ && rate_->value() != document_->frameRate()) {
        const QSignalBlocker quiet(rate_);
        rate_->setValue(document_->frameRate());
    }
}

void SetPanel::followAppearance() {
    pictures_->setColours(currentColours());
    for (SetListModel* m : models_) {
        m->picturesChanged();
    }
}
