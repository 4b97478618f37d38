/*
 * Builds the new-module form and keeps it consistent while the user edits it. The widgets hold the
 * input: form() copies them into a ModuleForm, moduleFromForm turns that into a module or an
 * error, and takenProblem then compares the name with those in use. Every edit leads to
 * showOptions, which shows the rows that suit the kind, displays the problem and switches the Add
 * button. The caller reads the outcome through module(), which repeats the checks on the current
 * widgets.
 */
#include "add_module_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "chain_editor.h"
#include "named_combo_box.h"
#include "panel_form.h"
#include "utf8_qstring.h"

namespace {

using quorvane::ModuleKind;

// The object name gets a "module" prefix while the accessible name stays bare: "Digits" gives
// "moduleDigits". The range is set before the value because setValue clamps to the range in force
// at that moment.
QSpinBox* spinBox(QWidget* parent, const QString& name, int low, int high, int value,
                  const QString& tip) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QStringLiteral("module") + name);
    box->setAccessibleName(name);
    box->setToolTip(tip);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

}  // namespace

// buildForm has to come first, as kindChosen reads the widgets it creates. The name is still empty
// then, so this first kindChosen fills in a suggestion and sets up the rows for the initial kind.
AddModuleDialog::AddModuleDialog(std::vector<std::string> taken, QWidget* parent)
    : QDialog(parent), taken_(std::move(taken)) {
    setObjectName(QStringLiteral("addModuleDialog"));
    setWindowTitle(QStringLiteral("Add module"));
    setAccessibleName(QStringLiteral("Add module"));
    buildForm();
    kindChosen();
}

void AddModuleDialog::buildForm() {
    auto* page = new QWidget;
    form_ = new QFormLayout(page);
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    kind_ = new NamedComboBox(page);
    kind_->setObjectName(QStringLiteral("moduleKind"));
    kind_->setAccessibleName(QStringLiteral("Module kind"));
    kind_->setToolTip(QStringLiteral("What the module is made of"));
    // Items are added in moduleChoices() order, so an index in the combo box is also an index into
    // that list. suggestedName, form and chooseKind rely on this.
    for (const quorvane::ModuleChoice& choice : quorvane::moduleChoices()) {
        kind_->addItem(toQString(quorvane::moduleKindName(choice.kind, choice.set)));
    }
    name_ = new QLineEdit(page);
    name_->setObjectName(QStringLiteral("moduleName"));
    name_->setAccessibleName(QStringLiteral("Module name"));
    name_->setToolTip(QStringLiteral("The name of the module's array in the code"));
    digits_ = spinBox(page, QStringLiteral("Digits"), 1, quorvane::DisplayDescription::kMaxDigits,
                      4, QStringLiteral("How many digits the module has"));
    colon_ = new QCheckBox(QStringLiteral("Colon between digits 2 and 3"), page);
    colon_->setObjectName(QStringLiteral("moduleColon"));
    colon_->setAccessibleName(QStringLiteral("Clock colon"));
    colon_->setToolTip(QStringLiteral("Clock modules light the colon with digit 2's point"));
    const int side = quorvane::DisplayDescription::kMaxGridSide;
    columns_ = spinBox(page, QStringLiteral("Columns"), 1, side, 8,
                       QStringLiteral("LEDs across the matrix"));
    rows_ =
        spinBox(page, QStringLiteral("Rows"), 1, side, 8, QStringLiteral("LEDs down the matrix"));
    chained_ = new QCheckBox(QStringLiteral("Made of chained 8 × 8 modules"), page);
    chained_->setObjectName(QStringLiteral("moduleChained"));
    chained_->setAccessibleName(QStringLiteral("Chained 8 × 8 modules"));
    chain_ = new ChainEditor(page);
    cells_ = spinBox(page, QStringLiteral("Cells"), 1, quorvane::kMaxCells, quorvane::kMaxCells,
                     QStringLiteral("How many custom characters"));
    cursorRowDark_ = new QCheckBox(QStringLiteral("5 × 7 characters, the cursor row dark"), page);
    cursorRowDark_->setObjectName(QStringLiteral("moduleCursorRow"));
    cursorRowDark_->setAccessibleName(QStringLiteral("Cursor row dark"));

    form_->addRow(QStringLiteral("Module kind"), kind_);
    form_->addRow(QStringLiteral("Module name"), name_);
    form_->addRow(QStringLiteral("Digits"), digits_);
    form_->addRow(QString(), colon_);
    form_->addRow(QStringLiteral("Columns"), columns_);
    form_->addRow(QStringLiteral("Rows"), rows_);
    form_->addRow(QString(), chained_);
    form_->addRow(chain_);
    form_->addRow(QStringLiteral("Cells"), cells_);
    form_->addRow(QString(), cursorRowDark_);

    problem_ = panel_form::problemLabel(QStringLiteral("addModuleProblem"),
                                        QStringLiteral("Add module problem"), this);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Add"));
    // Add closes the dialog only if module() yields a module at this moment; otherwise it stays
    // open with the input intact.
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        if (module()) {
            accept();
        }
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // A small screen scrolls the form rather than pushing the buttons off it.
    page_ = page;
    // The page was created without a parent; setWidget hands its ownership to the scroll area,
    // which belongs to the dialog.
    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    auto* column = new QVBoxLayout(this);
    column->addWidget(scroll, 1);
    column->addWidget(problem_);
    column->addWidget(buttons_);

    // Connected only after everything is built and filled. Adding the first item to an empty combo
    // box already changes its index from -1 to 0, which would run kindChosen while later widgets
    // were still null.
    connect(kind_, &QComboBox::currentIndexChanged, this, &AddModuleDialog::kindChosen);
    connect(name_, &QLineEdit::textChanged, this, &AddModuleDialog::showOptions);
    for (QSpinBox* box : {digits_, columns_, rows_, cells_}) {
        connect(box, &QSpinBox::valueChanged, this, &AddModuleDialog::showOptions);
    }
    for (QCheckBox* box : {colon_, chained_, cursorRowDark_}) {
        connect(box, &QCheckBox::toggled, this, &AddModuleDialog::showOptions);
    }
    // ChainEditor emits this for the user's edits but not from setSize, so showOptions can resize
    // the editor without being called again by it.
    connect(chain_, &ChainEditor::changed, this, &AddModuleDialog::showOptions);
}

void AddModuleDialog::chooseKind(int index) {
    kind_->setCurrentIndex(index);
}

// The index is -1 when the combo box has no selection; it then counts as 0, the first choice, so
// the lookup stays in range.
QString AddModuleDialog::suggestedName() const {
    const int index = std::max(kind_->currentIndex(), 0);
    return toQString(quorvane::freeModuleName(
        quorvane::moduleChoices()[static_cast<std::size_t>(index)], taken_));
}

void AddModuleDialog::kindChosen() {
    // A name the user typed stays; the suggestion follows the kind.
    if (name_->text().isEmpty() || name_->text() == suggested_) {
        suggested_ = suggestedName();
        name_->setText(suggested_);
    }
    // setText emits textChanged only when the text differs, so a kept name would not refresh the
    // rows for the new kind without this call.
    showOptions();
}

// Fills every field whatever the kind, including those whose rows are hidden; moduleFromForm
// receives the kind in form.choice along with them. Spaces around the name are dropped here, so "
// led " is checked as "led".
quorvane::ModuleForm AddModuleDialog::form() const {
    quorvane::ModuleForm form;
    const int index = std::max(kind_->currentIndex(), 0);
    form.choice = quorvane::moduleChoices()[static_cast<std::size_t>(index)];
    form.name = name_->text().trimmed().toStdString();
    form.digits = digits_->value();
    form.colon = colon_->isChecked();
    form.columns = columns_->value();
    form.rows = rows_->value();
    form.chained = chained_->isChecked();
    // Mountings are copied in chain order, so form.mounting[k] belongs to module k. Without a
    // chain, the start, row order and mountings keep the defaults of ModuleForm.
    if (const std::optional<quorvane::MatrixChain> chain = chain_->chain()) {
        form.start = chain->start();
        form.rowOrder = chain->rowOrder();
        for (int k = 0; k < chain->moduleCount(); ++k) {
            form.mounting.push_back(chain->module(k));
        }
    }
    form.cells = cells_->value();
    form.cursorRowDark = cursorRowDark_->isChecked();
    return form;
}

// Builds from a fresh form() on each call, so the result follows the widgets and nothing is
// cached. The result must be tested before its module is read for the name comparison.
std::optional<quorvane::ModuleDescription> AddModuleDialog::module() const {
    quorvane::ModuleResult made = quorvane::moduleFromForm(form());
    if (!made || !takenProblem(made.module->name()).isEmpty()) {
        return std::nullopt;
    }
    return std::move(made.module);
}

// With "Digits" taken, "DIGITS" is refused and the sentence quotes the existing spelling,
// "Digits". Callers treat an empty result as a free name.
QString AddModuleDialog::takenProblem(const std::string& name) const {
    // Rust writes names in capitals: two names that differ in case alone clash there.
    const QString wanted = QString::fromStdString(name);
    for (const std::string& each : taken_) {
        if (QString::fromStdString(each).compare(wanted, Qt::CaseInsensitive) == 0) {
            return QStringLiteral("There is a module \u201C%1\u201D already.")
                .arg(QString::fromStdString(each));
        }
    }
    return {};
}

// Works from one snapshot of the widgets. Hiding a row does not reset its widget, so a value comes
// back unchanged when the user returns to that kind.
void AddModuleDialog::showOptions() {
    const quorvane::ModuleForm now = form();
    const bool segments = now.choice.kind == ModuleKind::SegmentDigits;
    const bool grid = now.choice.kind == ModuleKind::DotMatrix;
    const bool cells = now.choice.kind == ModuleKind::CharacterCells;
    const bool chain = quorvane::chainApplies(now);
    form_->setRowVisible(digits_, segments);
    form_->setRowVisible(colon_, segments);
    colon_->setEnabled(quorvane::colonApplies(now));
    form_->setRowVisible(columns_, grid);
    form_->setRowVisible(rows_, grid);
    form_->setRowVisible(chained_, grid);
    chained_->setEnabled(chain);
    chained_->setToolTip(chain ? QStringLiteral("One driver per 8 × 8 module, shifted through in "
                                                "a chain")
                               : QStringLiteral("Columns and rows must be multiples of 8"));
    // The editor is resized only for sizes that can be chained. Stepping the columns from 16 to 24
    // leaves it alone at 17 to 23, so the mountings chosen at 16 are still there to carry over.
    if (chain) {
        chain_->setSize(now.columns, now.rows);
    }
    form_->setRowVisible(chain_, chain && now.chained);
    form_->setRowVisible(cells_, cells);
    form_->setRowVisible(cursorRowDark_, cells);

    // An error in the form takes precedence; the name clash is looked up only once a module could
    // be made. An empty sentence is what enables Add.
    const quorvane::ModuleResult made = quorvane::moduleFromForm(now);
    const QString problem = made ? takenProblem(now.name) : QString::fromStdString(made.error);
    panel_form::showProblem(problem_, problem);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
    // Comes last because hidden rows and the problem text change the sizes that the fit is
    // computed from.
    fitForm();
}

void AddModuleDialog::fitForm() {
    // The form scrolls only where the screen is too small for it: elsewhere the dialog takes
    // the form's own size as its fields come and go.
    const QScreen* screen = this->screen();
    // On a screen with 1000 × 800 available the room is 900 × 720, which caps the scroll area's
    // minimum height at 600. Without a screen the room is 800 × 600 and the cap 480.
    const QSize room =
        screen != nullptr ? screen->availableGeometry().size() * 0.9 : QSize(800, 600);
    const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The scroll bar's width is added so that a vertical bar does not take space from the fields
    // and force a horizontal bar as well.
    const QSize wanted = page_->sizeHint() + QSize(bar, 0);
    scroll_->setMinimumSize(std::min(wanted.width(), room.width()),
                            std::min(wanted.height(), room.height() - 120));
    adjustSize();
}
