#include "add_module_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "named_combo_box.h"
#include "panel_form.h"
#include "utf8_qstring.h"

namespace {

using quorvane::ModuleKind;

constexpr quorvane::ModuleRotation kRotations[] = {
    quorvane::ModuleRotation::R0, quorvane::ModuleRotation::R90, quorvane::ModuleRotation::R180,
    quorvane::ModuleRotation::R270};

QComboBox* rotationBox(QWidget* parent, const QString& name) {
    auto* box = new NamedComboBox(parent);
    box->setAccessibleName(name);
    box->setToolTip(QStringLiteral("How far the module is turned clockwise, seen from the front"));
    for (const char* text : {"0°", "90°", "180°", "270°"}) {
        box->addItem(QString::fromUtf8(text));
    }
    return box;
}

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
    chained_->setToolTip(QStringLiteral("One driver per 8 × 8 module, shifted through in a chain"));
    start_ = new NamedComboBox(page);
    start_->setObjectName(QStringLiteral("chainStart"));
    start_->setAccessibleName(QStringLiteral("First module"));
    start_->setToolTip(QStringLiteral("Where the module wired to the microcontroller sits"));
    start_->addItems({QStringLiteral("At the left"), QStringLiteral("At the right")});
    rowOrder_ = new NamedComboBox(page);
    rowOrder_->setObjectName(QStringLiteral("chainRows"));
    rowOrder_->setAccessibleName(QStringLiteral("Rows of modules"));
    rowOrder_->setToolTip(QStringLiteral("How the chain goes on at the end of a row of modules"));
    rowOrder_->addItems({QStringLiteral("In order"), QStringLiteral("Serpentine")});
    allRotation_ = rotationBox(page, QStringLiteral("Rotation of every module"));
    allRotation_->setObjectName(QStringLiteral("chainRotation"));
    allMirrored_ = new QCheckBox(QStringLiteral("Mirrored"), page);
    allMirrored_->setObjectName(QStringLiteral("chainMirrored"));
    allMirrored_->setAccessibleName(QStringLiteral("Every module mirrored"));
    auto* every = new QHBoxLayout;
    every->addWidget(allRotation_, 1);
    every->addWidget(allMirrored_);
    modules_ = new QTableWidget(0, 3, page);
    modules_->setObjectName(QStringLiteral("chainModules"));
    modules_->setAccessibleName(QStringLiteral("Chained modules"));
    modules_->setHorizontalHeaderLabels(
        {QStringLiteral("Module"), QStringLiteral("Rotation"), QStringLiteral("Mirrored")});
    modules_->verticalHeader()->hide();
    modules_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    modules_->setMinimumHeight(90);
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
    form_->addRow(QStringLiteral("First module"), start_);
    form_->addRow(QStringLiteral("Rows of modules"), rowOrder_);
    form_->addRow(QStringLiteral("Every module"), every);
    form_->addRow(modules_);
    form_->addRow(QStringLiteral("Cells"), cells_);
    form_->addRow(QString(), cursorRowDark_);

    problem_ = panel_form::problemLabel(QStringLiteral("addModuleProblem"),
                                        QStringLiteral("Add module problem"), this);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Add"));
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        if (module()) {
            accept();
        }
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // A small screen scrolls the form rather than pushing the buttons off it.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    auto* column = new QVBoxLayout(this);
    column->addWidget(scroll, 1);
    column->addWidget(problem_);
    column->addWidget(buttons_);

    connect(kind_, &QComboBox::currentIndexChanged, this, &AddModuleDialog::kindChosen);
    connect(name_, &QLineEdit::textChanged, this, &AddModuleDialog::showOptions);
    for (QSpinBox* box : {digits_, cells_}) {
        connect(box, &QSpinBox::valueChanged, this, &AddModuleDialog::showOptions);
    }
    for (QSpinBox* box : {columns_, rows_}) {
        connect(box, &QSpinBox::valueChanged, this, &AddModuleDialog::rebuildChain);
    }
    for (QCheckBox* box : {colon_, cursorRowDark_}) {
        connect(box, &QCheckBox::toggled, this, &AddModuleDialog::showOptions);
    }
    connect(chained_, &QCheckBox::toggled, this, &AddModuleDialog::rebuildChain);
    connect(start_, &QComboBox::currentIndexChanged, this, &AddModuleDialog::rebuildChain);
    connect(rowOrder_, &QComboBox::currentIndexChanged, this, &AddModuleDialog::rebuildChain);
    connect(allRotation_, &QComboBox::currentIndexChanged, this, [this](int index) {
        for (int k = 0; k < modules_->rowCount(); ++k) {
            if (auto* box = qobject_cast<QComboBox*>(modules_->cellWidget(k, 1))) {
                box->setCurrentIndex(index);
            }
        }
    });
    connect(allMirrored_, &QCheckBox::toggled, this, [this](bool mirrored) {
        for (int k = 0; k < modules_->rowCount(); ++k) {
            if (QTableWidgetItem* item = modules_->item(k, 2)) {
                item->setCheckState(mirrored ? Qt::Checked : Qt::Unchecked);
            }
        }
    });
}

void AddModuleDialog::chooseKind(int index) {
    kind_->setCurrentIndex(index);
}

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
    rebuildChain();
}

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
    form.start =
        start_->currentIndex() == 1 ? quorvane::ChainStart::Right : quorvane::ChainStart::Left;
    form.rowOrder = rowOrder_->currentIndex() == 1 ? quorvane::ChainRows::Serpentine
                                                   : quorvane::ChainRows::InOrder;
    for (int k = 0; k < modules_->rowCount(); ++k) {
        const auto* box = qobject_cast<QComboBox*>(modules_->cellWidget(k, 1));
        const QTableWidgetItem* mirrored = modules_->item(k, 2);
        const int turn = box != nullptr ? std::clamp(box->currentIndex(), 0, 3) : 0;
        form.mounting.push_back(
            {kRotations[turn], mirrored != nullptr && mirrored->checkState() == Qt::Checked});
    }
    form.cells = cells_->value();
    form.cursorRowDark = cursorRowDark_->isChecked();
    return form;
}

std::optional<quorvane::ModuleDescription> AddModuleDialog::module() const {
    return quorvane::moduleFromForm(form()).module;
}

void AddModuleDialog::rebuildChain() {
    const quorvane::ModuleForm now = form();
    const bool applies = quorvane::chainApplies(now);
    const int count = applies && now.chained ? (now.columns / 8) * (now.rows / 8) : 0;
    if (count != modules_->rowCount() || count > 0) {
        const std::vector<quorvane::ChainedModule> kept = now.mounting;
        const auto chain =
            count > 0
                ? quorvane::MatrixChain::make(now.columns, now.rows, now.start, now.rowOrder).chain
                : std::nullopt;
        modules_->setRowCount(count);
        for (int k = 0; k < count; ++k) {
            const quorvane::ModulePlace place = chain->placeOf(k);
            auto* label = new QTableWidgetItem(QStringLiteral("%1 (row %2, column %3)")
                                                   .arg(k + 1)
                                                   .arg(place.row + 1)
                                                   .arg(place.column + 1));
            label->setFlags(Qt::ItemIsEnabled);
            modules_->setItem(k, 0, label);
            auto* box = qobject_cast<QComboBox*>(modules_->cellWidget(k, 1));
            if (box == nullptr) {
                box = rotationBox(modules_, QStringLiteral("Module %1 rotation").arg(k + 1));
                box->setCurrentIndex(allRotation_->currentIndex());
                modules_->setCellWidget(k, 1, box);
                connect(box, &QComboBox::currentIndexChanged, this, &AddModuleDialog::showOptions);
            }
            if (modules_->item(k, 2) == nullptr) {
                auto* mirrored = new QTableWidgetItem;
                mirrored->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                mirrored->setCheckState(
                    k < static_cast<int>(kept.size()) && kept[static_cast<std::size_t>(k)].mirrored
                        ? Qt::Checked
                        : (allMirrored_->isChecked() ? Qt::Checked : Qt::Unchecked));
                mirrored->setData(Qt::AccessibleTextRole,
                                  QStringLiteral("Module %1 mirrored").arg(k + 1));
                modules_->setItem(k, 2, mirrored);
            }
        }
    }
    showOptions();
}

void AddModuleDialog::showOptions() {
    const quorvane::ModuleForm now = form();
    const bool segments = now.choice.kind == ModuleKind::SegmentDigits;
    const bool grid = now.choice.kind == ModuleKind::DotMatrix;
    const bool cells = now.choice.kind == ModuleKind::CharacterCells;
    const bool chain = quorvane::chainApplies(now);
    const bool chained = chain && now.chained;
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
    form_->setRowVisible(start_, chained);
    form_->setRowVisible(rowOrder_, chained);
    form_->setRowVisible(modules_, chained);
    for (int row = 0; row < form_->rowCount(); ++row) {
        QLayoutItem* field = form_->itemAt(row, QFormLayout::FieldRole);
        if (field != nullptr && field->layout() != nullptr &&
            field->layout()->indexOf(allRotation_) >= 0) {
            form_->setRowVisible(row, chained);
        }
    }
    form_->setRowVisible(cells_, cells);
    form_->setRowVisible(cursorRowDark_, cells);

    const quorvane::ModuleResult made = quorvane::moduleFromForm(now);
    panel_form::showProblem(problem_, QString::fromStdString(made.error));
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(made.module.has_value());
}
