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
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app.h"
#include "builtin_sets.h"
#include "document.h"
#include "panel_host.h"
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

std::size_t slot(DisplayKind display) {
    return static_cast<std::size_t>(quorvane::selectorOf(display) - 1);
}

// The document's number of a window display.
int indexOf(DisplayKind display) {
    return static_cast<int>(slot(display));
}

QString noun(DisplayKind display) {
    return QString::fromUtf8(quorvane::setNoun(display));
}

// "seven-segment" -> "Seven-segment".
QString capitalised(DisplayKind display) {
    QString text = noun(display);
    text[0] = text[0].toUpper();
    return text;
}

QString quoted(const std::string& name) {
    return QStringLiteral("\u201C%1\u201D").arg(QString::fromStdString(name));
}

LedBoard::Colours currentColours() {
    if (const App* app = App::instance()) {
        return {app->cSelected, app->cDefault, app->cBorder};
    }
    return {QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0xFF, 0x00), QColor(Qt::black)};
}

SetPanel::BuiltinChoice askWithMessageBox(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Load built-in set"), question,
                    QMessageBox::NoButton, parent);
    box.setInformativeText(
        QStringLiteral("Replacing removes the entries the set has now; adding keeps them."));
    QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    QPushButton* add = box.addButton(QStringLiteral("Add missing"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(add);
    box.exec();
    if (box.clickedButton() == replace) {
        return SetPanel::BuiltinChoice::Replace;
    }
    if (box.clickedButton() == add) {
        return SetPanel::BuiltinChoice::AddMissing;
    }
    return SetPanel::BuiltinChoice::Cancel;
}

}  // namespace

SetPanel::SetPanel(Document* document, PanelHost* host, QWidget* parent)
    : QWidget(parent),
      document_(document),
      host_(host),
      pictures_(
          std::make_unique<PatternPictures>(currentColours(), QSize(kPictureSize, kPictureSize))) {
    setObjectName(QStringLiteral("SetPanel"));
    ask_ = [this](DisplayKind, const QString& question) {
        return askWithMessageBox(this, question);
    };
    for (const DisplayKind display : kDisplays) {
        auto* model = new SetListModel(document, indexOf(display), *pictures_, this);
        models_[slot(display)] = model;
        connect(model, &SetListModel::renameRefused, this, &SetPanel::status);
    }
    frameTimer_ = new QTimer(this);
    frameTimer_->setObjectName(QStringLiteral("frameTimer"));
    frameTimer_->setTimerType(Qt::PreciseTimer);
    connect(frameTimer_, &QTimer::timeout, this, &SetPanel::advanceFrame);

    buildControls();
    buildActions();

    if (document_) {
        // The lists follow the document before the controls do: theirs are the first
        // connections.
        connect(document_, &Document::setChanged, this, &SetPanel::setChanged);
        connect(document_, &Document::frameRateChanged, this, &SetPanel::frameRateChanged);
        connect(document_, &Document::previewEnded, this, [this](int display) {
            if (display == Document::kMatrix) {
                previewEnded();
            }
        });
        frameRateChanged();
    }
    if (host_) {
        connect(host_, &PanelHost::characterTyped, this, &SetPanel::characterTyped);
    }
    if (!loadProblem().isEmpty()) {
        status(loadProblem());
    }
    if (App* app = App::instance()) {
        connect(app, &App::appearanceChanged, this, &SetPanel::followAppearance);
    }
    updateControls();
}

SetPanel::~SetPanel() {
    stopLater();
}

void SetPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Nobody could stop frames played by a panel out of sight.
    stopLater();
}

void SetPanel::stopLater() {
    if (!playing_) {
        return;
    }
    stopTimer();
    // The panel may be going away with the window, whose views are going too: the preview
    // ends from the event loop, and not at all once the document is gone.
    if (document_) {
        QMetaObject::invokeMethod(
            document_.data(),
            [document = document_] {
                if (document) {
                    document->endPreview(Document::kMatrix);
                }
            },
            Qt::QueuedConnection);
    }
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
        chooser_->addTab(capitalised(display));
        auto* view = new SetListView(stack_);
        view->setObjectName(QStringLiteral("setList%1").arg(quorvane::selectorOf(display)));
        view->setAccessibleName(capitalised(display) + QStringLiteral(" set"));
        view->setModel(models_[slot(display)]);
        view->setIconSize(QSize(kPictureSize, kPictureSize));
        view->setUniformItemSizes(true);
        view->setSpacing(1);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Picking is not loading: a click selects, a double click or Return shows the entry.
        view->setEditTriggers(QAbstractItemView::EditKeyPressed);
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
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
    frameTimer_->setInterval(frameIntervalMs());
    connect(rate_, &QSpinBox::valueChanged, this, [this](int framesPerSecond) {
        frameTimer_->setInterval(frameIntervalMs());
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

int SetPanel::frameRate() const {
    return rate_->value();
}

int SetPanel::frameIntervalMs() const {
    return static_cast<int>(std::lround(1000.0 / frameRate()));
}

void SetPanel::setTimedFrames(bool timed) {
    timedFrames_ = timed;
    if (!timed) {
        frameTimer_->stop();
    } else if (playing_) {
        frameTimer_->start();
    }
}

void SetPanel::updateControls() {
    const DisplayKind display = shownDisplay();
    const quorvane::PatternSet& shown = set(display);
    const std::optional<std::size_t> row = selectedEntry();
    const bool selected = row.has_value() && *row < shown.size();

    show_->setEnabled(selected);
    add_->setEnabled(!shown.full());
    add_->setToolTip(shown.full()
                         ? QStringLiteral("The set is full: it holds at most %1 entries")
                               .arg(quorvane::kMaxSetEntries)
                         : QStringLiteral("Add the pattern on the display as a new entry"));
    replace_->setEnabled(selected);
    rename_->setEnabled(selected);
    remove_->setEnabled(selected);
    up_->setEnabled(selected && *row > 0);
    down_->setEnabled(selected && *row + 1 < shown.size());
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

    play_->setEnabled(!playing_ && !set(DisplayKind::Matrix).empty() && document_);
    stop_->setEnabled(playing_);
    updateFrameLabel();
}

void SetPanel::updateFrameLabel() {
    frameLabel_->setText(
        playing_
            ? QStringLiteral("Frame %1 of %2").arg(frame_ + 1).arg(set(DisplayKind::Matrix).size())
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

std::optional<quorvane::Pattern> SetPanel::patternOf(DisplayKind display) const {
    if (!document_) {
        return std::nullopt;
    }
    const Document::Display* shown = document_->display(indexOf(display));
    return shown != nullptr ? quorvane::Pattern::fromBits(shown->spec, shown->pattern)
                            : std::nullopt;
}

void SetPanel::addCurrentPattern() {
    const DisplayKind display = shownDisplay();
    if (display == DisplayKind::Matrix) {
        // What is added must be what the matrix shows.
        stop();
    }
    const std::optional<quorvane::Pattern> current = patternOf(display);
    if (!current) {
        return;
    }
    const quorvane::SetEditResult result = model(display)->add(*current);
    if (!result) {
        status(QString::fromStdString(result.message));
        return;
    }
    select(display, result.index);
    status(QStringLiteral("Added %1 to the %2 set.")
               .arg(quoted(set(display).get(result.index)->name), noun(display)));
}

void SetPanel::replaceSelected() {
    const std::optional<std::size_t> row = selectedEntry();
    if (!row) {
        return;
    }
    const DisplayKind display = shownDisplay();
    if (display == DisplayKind::Matrix) {
        stop();
    }
    const std::optional<quorvane::Pattern> current = patternOf(display);
    if (!current) {
        return;
    }
    const quorvane::SetEditResult result = model(display)->replace(*row, *current);
    if (!result) {
        status(QString::fromStdString(result.message));
        return;
    }
    status(QStringLiteral("%1 in the %2 set now has the pattern on the display.")
               .arg(quoted(set(display).get(result.index)->name), noun(display)));
}

void SetPanel::renameSelected() {
    const std::optional<std::size_t> row = selectedEntry();
    if (!row) {
        return;
    }
    QListView* view = list(shownDisplay());
    view->setFocus(Qt::OtherFocusReason);
    view->edit(model(shownDisplay())->index(static_cast<int>(*row)));
}

void SetPanel::removeSelected() {
    const std::optional<std::size_t> row = selectedEntry();
    if (!row) {
        return;
    }
    const DisplayKind display = shownDisplay();
    const std::string name = set(display).get(*row) ? set(display).get(*row)->name : std::string();
    const quorvane::SetEditResult result = model(display)->remove(*row);
    if (!result) {
        status(QString::fromStdString(result.message));
        return;
    }
    // The next entry takes the removed one's place in the selection, or the last one.
    const std::size_t size = set(display).size();
    if (size > 0) {
        select(display, std::min(result.index, size - 1));
    }
    status(QStringLiteral("Removed %1 from the %2 set.").arg(quoted(name), noun(display)));
}

void SetPanel::moveSelectedUp() {
    const std::optional<std::size_t> row = selectedEntry();
    if (!row) {
        return;
    }
    const DisplayKind display = shownDisplay();
    const quorvane::SetEditResult result = model(display)->moveUp(*row);
    if (!result) {
        status(QString::fromStdString(result.message));
        return;
    }
    select(display, result.index);
}

void SetPanel::moveSelectedDown() {
    const std::optional<std::size_t> row = selectedEntry();
    if (!row) {
        return;
    }
    const DisplayKind display = shownDisplay();
    const quorvane::SetEditResult result = model(display)->moveDown(*row);
    if (!result) {
        status(QString::fromStdString(result.message));
        return;
    }
    select(display, result.index);
}

void SetPanel::showSelected() {
    if (const std::optional<std::size_t> row = selectedEntry()) {
        showEntry(shownDisplay(), *row);
        if (const quorvane::PatternEntry* entry = set(shownDisplay()).get(*row)) {
            status(QStringLiteral("Showing %1 of the %2 set.")
                       .arg(quoted(entry->name), noun(shownDisplay())));
        }
    }
}

void SetPanel::showEntry(DisplayKind display, std::size_t index) {
    const quorvane::PatternEntry* entry = set(display).get(index);
    if (!document_ || entry == nullptr) {
        return;
    }
    if (display == DisplayKind::Matrix) {
        // The matrix is to show the entry, not the frame being played.
        stop();
    }
    document_->setPattern(indexOf(display), entry->pattern.bits());
}

void SetPanel::loadBuiltinSet() {
    const DisplayKind display = shownDisplay();
    const quorvane::PatternSet builtin = quorvane::builtinSet(display);
    const quorvane::PatternSet& current = set(display);
    BuiltinChoice choice = BuiltinChoice::Replace;
    if (!current.empty()) {
        const QString question =
            QStringLiteral(
                "The %1 set has %2. Replace them with the built-in set, or add the "
                "built-in entries it is missing?")
                .arg(noun(display), current.size() == 1
                                        ? QStringLiteral("1 entry")
                                        : QStringLiteral("%1 entries").arg(current.size()));
        choice = ask_ ? ask_(display, question) : BuiltinChoice::Cancel;
    }
    switch (choice) {
        case BuiltinChoice::Cancel:
            return;
        case BuiltinChoice::Replace:
            if (!replaceSet(display, builtin)) {
                return;
            }
            status(QStringLiteral("Loaded the built-in %1 set: %2 entries.")
                       .arg(noun(display))
                       .arg(builtin.size()));
            return;
        case BuiltinChoice::AddMissing: {
            const quorvane::MergeResult result = model(display)->addMissing(builtin);
            status(QString::fromStdString(quorvane::mergeMessage(display, result)));
            return;
        }
    }
}

void SetPanel::characterTyped(int display, const QString& text) {
    // Characters go to the digits; the matrix has no typing of characters.
    if (display != Document::kDigit1 && display != Document::kDigit2) {
        return;
    }
    const DisplayKind kind =
        display == Document::kDigit2 ? DisplayKind::Digit2 : DisplayKind::Digit1;
    if (text.isEmpty()) {
        return;
    }
    const std::string typed = text.toStdString();
    const std::optional<std::size_t> found = set(kind).findCharacter(typed);
    if (!found) {
        status(QString::fromStdString(quorvane::noEntryMessage(kind, typed)));
        return;
    }
    status(QString());
    showEntry(kind, *found);
    select(kind, *found);
}

void SetPanel::setChanged(int display) {
    if (display < 0 || display >= static_cast<int>(kDisplays.size())) {
        return;
    }
    const DisplayKind kind = kDisplays[static_cast<std::size_t>(display)];
    if (kind == DisplayKind::Matrix && playing_) {
        if (set(kind).empty()) {
            stop();
        } else {
            frame_ %= set(kind).size();
        }
    }
    updateControls();
    emit setsChanged(kind);
}

void SetPanel::frameRateChanged() {
    if (document_ && rate_->value() != document_->frameRate()) {
        const QSignalBlocker quiet(rate_);
        rate_->setValue(document_->frameRate());
        frameTimer_->setInterval(frameIntervalMs());
    }
}

void SetPanel::play() {
    if (playing_ || !document_ || set(DisplayKind::Matrix).empty()) {
        return;
    }
    playing_ = true;
    frame_ = 0;
    showFrame();
    if (timedFrames_) {
        frameTimer_->start(frameIntervalMs());
    }
    updateControls();
}

void SetPanel::advanceFrame() {
    if (!playing_) {
        return;
    }
    const std::size_t count = set(DisplayKind::Matrix).size();
    if (count == 0) {
        stop();
        return;
    }
    frame_ = (frame_ + 1) % count;
    showFrame();
    updateFrameLabel();
}

void SetPanel::showFrame() {
    const quorvane::PatternEntry* entry = set(DisplayKind::Matrix).get(frame_);
    if (!document_ || entry == nullptr) {
        return;
    }
    document_->showPreview(Document::kMatrix, entry->pattern.bits());
}

void SetPanel::stop() {
    if (!playing_) {
        return;
    }
    // Cleared first: ending the preview reports back through previewEnded.
    stopTimer();
    if (document_) {
        document_->endPreview(Document::kMatrix);
    }
}

void SetPanel::stopTimer() {
    playing_ = false;
    frameTimer_->stop();
    if (play_ != nullptr) {
        updateControls();
    }
}

void SetPanel::previewEnded() {
    // An edit of the displays ended the preview: playing stops with it.
    if (playing_) {
        stopTimer();
    }
}

void SetPanel::followAppearance() {
    pictures_->setColours(currentColours());
    for (SetListModel* m : models_) {
        m->picturesChanged();
    }
}
