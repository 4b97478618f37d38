/*
 * Runs an import in the thread pool after the options change and shows what it made, with Import
 * enabled only while the preview matches the options. optionsChanged() marks the preview stale and
 * restarts a short timer; its timeout calls startImport(), which takes a job from the subclass and
 * hands it to the future watcher; finished() then shows the outcome or, if the options changed
 * meanwhile, sees to another run. stale_, running_ and the timer together decide busy(), and they
 * are used on the window's thread. A job has to carry its own data, since it can outlast the
 * dialog.
 */
#include "import_dialog.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "panel_form.h"
#include "pattern_pictures.h"
#include "set_preview_model.h"
#include "utf8_qstring.h"

namespace {

// Options typed in quick succession make one import, this long after the last change.
constexpr int kSettleMs = 150;
constexpr int kPictureHeight = 36;
constexpr int kPictureMaxWidth = 120;

}  // namespace

ImportDialog::ImportDialog(const QString& title, const quorvane::DisplayDescription& desc,
                           std::size_t entries, QWidget* parent)
    : QDialog(parent), desc_(desc) {
    setWindowTitle(title);
    setSizeGripEnabled(true);
    const QSize pictureSize = PatternPictures::fittingSize(quorvane::ModuleLayout(desc),
                                                           kPictureHeight, kPictureMaxWidth);
    pictures_ = std::make_unique<PatternPictures>(panel_form::pictureColours(), pictureSize);
    preview_ = new SetPreviewModel(desc, *pictures_, this);

    form_ = new QFormLayout;
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("importPreview"));
    list_->setAccessibleName(QStringLiteral("Preview"));
    list_->setViewMode(QListView::IconMode);
    list_->setResizeMode(QListView::Adjust);
    list_->setMovement(QListView::Static);
    list_->setWrapping(true);
    list_->setUniformItemSizes(true);
    list_->setSpacing(4);
    list_->setIconSize(pictureSize);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setMinimumSize(420, 220);
    list_->setModel(preview_);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("lImportMessage"));
    // Unnamed, so that what it says is its name on the accessibility bus.
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    replace_ = new QRadioButton(QStringLiteral("Replace the set"), this);
    replace_->setAccessibleName(QStringLiteral("Replace the set"));
    add_ = new QRadioButton(QStringLiteral("Add to the set"), this);
    add_->setAccessibleName(QStringLiteral("Add to the set"));
    // The entries there now are kept unless the user says otherwise.
    (entries > 0 ? add_ : replace_)->setChecked(true);
    const QString now =
        entries == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(entries);
    replace_->setToolTip(QStringLiteral("The set's %1 make way for the import").arg(now));
    add_->setToolTip(QStringLiteral("The import follows the set's %1").arg(now));
    auto* placements = new QButtonGroup(this);
    placements->addButton(replace_);
    placements->addButton(add_);
    connect(add_, &QRadioButton::toggled, this, &ImportDialog::updateButtons);
    auto* placement = new QHBoxLayout;
    placement->addWidget(replace_);
    placement->addWidget(add_);
    placement->addStretch(1);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* take = buttons_->addButton(QStringLiteral("Import"), QDialogButtonBox::AcceptRole);
    take->setAccessibleName(QStringLiteral("Import"));
    take->setObjectName(QStringLiteral("bImport"));
    buttons_->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        if (canImport()) {
            accept();
        }
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(list_, 1);
    layout->addWidget(message_);
    layout->addLayout(placement);
    layout->addWidget(buttons_);

    settle_ = new QTimer(this);
    // A start while it is waiting begins the wait anew: changes at 0, 100 and 200 ms give one
    // import at 350 ms.
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, &ImportDialog::startImport);
    watcher_ = new QFutureWatcher<Outcome>(this);
    connect(watcher_, &QFutureWatcher<Outcome>::finished, this, &ImportDialog::finished);
    updateButtons();
}

void ImportDialog::Outcome::warn(const std::vector<std::string>& sentences) {
    for (const std::string& sentence : sentences) {
        warnings << toQString(sentence);
    }
}

ImportDialog::FileRow ImportDialog::fileRow(const QString& accessibleName,
                                            const QString& placeholder, const QString& browseName,
                                            const std::function<void()>& browse) {
    FileRow row;
    row.field = new QLineEdit(this);
    row.field->setAccessibleName(accessibleName);
    row.field->setPlaceholderText(placeholder);
    row.field->setClearButtonEnabled(true);
    connect(row.field, &QLineEdit::textChanged, this, &ImportDialog::optionsChanged);
    auto* button = new QPushButton(QStringLiteral("Browse…"), this);
    button->setAccessibleName(browseName);
    // Buttons in a dialog are auto-default, so without this Enter could open the file browser.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, browse);
    row.layout = new QHBoxLayout;
    row.layout->addWidget(row.field, 1);
    row.layout->addWidget(button);
    return row;
}

ImportDialog::~ImportDialog() {
    // A run still going finishes in the pool; its result is dropped with the watcher.
    watcher_->disconnect(this);
}

// Only the drawing changes: no import starts, and whether Import is enabled stays as it was. The
// pictures are made anew because their size follows the layout, and the list's icon size has to
// match it.
void ImportDialog::setShape(const quorvane::ModuleLayout& layout,
                            const std::optional<quorvane::ModuleDescription>& module) {
    const QSize size = PatternPictures::fittingSize(layout, kPictureHeight, kPictureMaxWidth);
    pictures_ = std::make_unique<PatternPictures>(panel_form::pictureColours(), size);
    pictures_->setModule(module);
    preview_->setPictures(*pictures_);
    list_->setIconSize(size);
}

const quorvane::PatternSet& ImportDialog::previewSet() const {
    return preview_->set();
}

ImportDialog::Placement ImportDialog::placement() const {
    return add_->isChecked() ? Placement::Add : Placement::Replace;
}

// usable_ still tells of the last outcome while a new run is due, so busy() has to be asked too.
bool ImportDialog::canImport() const {
    return usable_ && !busy();
}

// stale_ covers the time from a change until the options are read, and running_ the time from
// there until the result is in.
bool ImportDialog::busy() const {
    return stale_ || settle_->isActive() || running_;
}

QString ImportDialog::message() const {
    return message_->text();
}

void ImportDialog::optionsChanged() {
    stale_ = true;
    settle_->start();
    updateButtons();
}

void ImportDialog::startImport() {
    if (running_) {
        // finished() starts the next run: this one's result is already out of date.
        return;
    }
    // The options are read first and the flag cleared after, so from here on a change sets stale_
    // again and finished() knows that the result is out of date.
    Job next = job();
    stale_ = false;
    if (!next.run) {
        Outcome refused;
        refused.error = next.problem;
        show(refused);
        return;
    }
    message_->setText(QStringLiteral("Reading…"));
    running_ = true;
    watcher_->setFuture(QtConcurrent::run(std::move(next.run)));
    updateButtons();
}

void ImportDialog::finished() {
    // Cleared first, because startImport() returns at once while it is set. Say a run lasts from
    // 150 to 900 ms and an option changes at 200: the timer fires at 350 to no effect, and the
    // next run starts here at 900. Had the run ended at 300, the timer would still be waiting and
    // would start the next one at 350.
    running_ = false;
    if (stale_) {
        if (!settle_->isActive()) {
            startImport();
        }
        return;
    }
    show(watcher_->result());
}

void ImportDialog::show(const Outcome& outcome) {
    QStringList lines;
    if (outcome.taken) {
        preview_->setSet(outcome.taken->set);
        lines << outcome.summary;
    } else {
        // A failure empties the preview, so previewSet() does not go on giving the set of an
        // earlier import.
        preview_->setSet(quorvane::PatternSet(desc_));
        lines << outcome.error;
    }
    lines << outcome.warnings;
    // An import can succeed and still hold no entries; that too leaves nothing to take.
    usable_ = outcome.taken && !outcome.taken->set.empty();
    message_->setText(lines.join(QLatin1Char('\n')));
    updateButtons();
    // Comes last, so a listener finds the set, the message and canImport() already up to date.
    emit previewShown();
}

void ImportDialog::updateButtons() {
    // Finds the button by the object name given in the constructor; the two have to stay the same.
    if (QPushButton* take = findChild<QPushButton*>(QStringLiteral("bImport"))) {
        take->setEnabled(canImport());
    }
}
