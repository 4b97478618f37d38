/*
 * Edits the order and mounting of a module chain, with the widgets as the store for everything but
 * the size. mounting() reads the table into a list, rebuild() writes such a list back with fresh
 * labels, and chain() combines size, order and mountings into a MatrixChain. A change of order or
 * size reads the mountings first, then rebuilds, since rebuilding overwrites the rows. User edits
 * end with changed(); setSize and showChain stay silent.
 */
#include "chain_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

#include "named_combo_box.h"

namespace {

// Indexed by the position in a rotation box, so the order must match the texts in rotationBox:
// index 1 is "90°" and R90. rotationIndex goes the other way by casting, which needs the
// enumerators numbered 0 to 3 in this same order.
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

int rotationIndex(quorvane::ModuleRotation rotation) {
    return static_cast<int>(rotation);
}

}  // namespace

ChainEditor::ChainEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chainEditor"));
    start_ = new NamedComboBox(this);
    start_->setObjectName(QStringLiteral("chainStart"));
    start_->setAccessibleName(QStringLiteral("First module"));
    start_->setToolTip(QStringLiteral("Where the module wired to the microcontroller sits"));
    // The positions carry meaning: chain() and showChain() take index 1 as Right here, and as
    // Serpentine in the row order box below.
    start_->addItems({QStringLiteral("At the left"), QStringLiteral("At the right")});
    rowOrder_ = new NamedComboBox(this);
    rowOrder_->setObjectName(QStringLiteral("chainRows"));
    rowOrder_->setAccessibleName(QStringLiteral("Rows of modules"));
    rowOrder_->setToolTip(QStringLiteral("How the chain goes on at the end of a row of modules"));
    rowOrder_->addItems({QStringLiteral("In order"), QStringLiteral("Serpentine")});
    allRotation_ = rotationBox(this, QStringLiteral("Rotation of every module"));
    allRotation_->setObjectName(QStringLiteral("chainRotation"));
    allMirrored_ = new QCheckBox(QStringLiteral("Mirrored"), this);
    allMirrored_->setObjectName(QStringLiteral("chainMirrored"));
    allMirrored_->setAccessibleName(QStringLiteral("Every module mirrored"));
    allMirrored_->setToolTip(QStringLiteral("The module's columns run right to left"));
    modules_ = new QTableWidget(0, 3, this);
    modules_->setObjectName(QStringLiteral("chainModules"));
    modules_->setAccessibleName(QStringLiteral("Chained modules"));
    modules_->setHorizontalHeaderLabels(
        {QStringLiteral("Module"), QStringLiteral("Rotation"), QStringLiteral("Mirrored")});
    modules_->verticalHeader()->hide();
    modules_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    modules_->setMinimumHeight(90);

    auto* every = new QHBoxLayout;
    every->addWidget(allRotation_, 1);
    every->addWidget(allMirrored_);
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("First module"), start_);
    form->addRow(QStringLiteral("Rows of modules"), rowOrder_);
    form->addRow(QStringLiteral("Every module"), every);
    form->addRow(modules_);

    // A new order moves modules to other places, so the labels are written again, while each
    // mounting stays with its number in the chain.
    auto relabel = [this] {
        rebuild(mounting());
        emit changed();
    };
    connect(start_, &QComboBox::activated, this, relabel);
    connect(rowOrder_, &QComboBox::activated, this, relabel);
    // Replaces the whole mounting of each row: the rotation comes from the chosen index and the
    // mirror from the shared check box. The signal is activated, which only the user's choice
    // emits, not setCurrentIndex.
    connect(allRotation_, &QComboBox::activated, this, [this](int index) {
        rebuild(std::vector<quorvane::ChainedModule>(
            static_cast<std::size_t>(modules_->rowCount()),
            {kRotations[std::clamp(index, 0, 3)], allMirrored_->isChecked()}));
        emit changed();
    });
    // Changes the mirror alone and keeps each row's rotation, hence the start from mounting()
    // rather than from a uniform list.
    connect(allMirrored_, &QCheckBox::clicked, this, [this](bool mirrored) {
        std::vector<quorvane::ChainedModule> each = mounting();
        for (quorvane::ChainedModule& module : each) {
            module.mirrored = mirrored;
        }
        rebuild(each);
        emit changed();
    });
    // Column 2 holds the mirror check boxes. Rotations sit in cell widgets, which do not go
    // through itemChanged and are connected separately in rebuild.
    connect(modules_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == 2) {
            emit changed();
        }
    });
    rebuild({});
}

// An unchanged size returns early, so a caller may pass the size after every edit without the
// table being refilled. The new size must be stored before rebuild, which works out the module
// count from it through chain().
void ChainEditor::setSize(int columns, int rows) {
    if (columns == columns_ && rows == rows_) {
        return;
    }
    columns_ = columns;
    rows_ = rows;
    rebuild(mounting());
}

void ChainEditor::showChain(const quorvane::MatrixChain& chain) {
    columns_ = chain.columns();
    rows_ = chain.rows();
    const QSignalBlocker a(start_), b(rowOrder_);
    // Both order boxes are set before rebuild, because the place shown in each label depends on
    // them.
    start_->setCurrentIndex(chain.start() == quorvane::ChainStart::Right ? 1 : 0);
    rowOrder_->setCurrentIndex(chain.rowOrder() == quorvane::ChainRows::Serpentine ? 1 : 0);
    std::vector<quorvane::ChainedModule> each;
    for (int k = 0; k < chain.moduleCount(); ++k) {
        each.push_back(chain.module(k));
    }
    rebuild(each);
}

// A row without a rotation box reads as R0 and one without a mirror item as not mirrored; a box
// with no selection, index -1, is clamped to 0.
std::vector<quorvane::ChainedModule> ChainEditor::mounting() const {
    std::vector<quorvane::ChainedModule> each;
    for (int k = 0; k < modules_->rowCount(); ++k) {
        const auto* box = qobject_cast<QComboBox*>(modules_->cellWidget(k, 1));
        const QTableWidgetItem* mirrored = modules_->item(k, 2);
        each.push_back({kRotations[box != nullptr ? std::clamp(box->currentIndex(), 0, 3) : 0],
                        mirrored != nullptr && mirrored->checkState() == Qt::Checked});
    }
    return each;
}

std::optional<quorvane::MatrixChain> ChainEditor::chain() const {
    std::optional<quorvane::MatrixChain> made =
        quorvane::MatrixChain::make(
            columns_, rows_,
            start_->currentIndex() == 1 ? quorvane::ChainStart::Right : quorvane::ChainStart::Left,
            rowOrder_->currentIndex() == 1 ? quorvane::ChainRows::Serpentine
                                           : quorvane::ChainRows::InOrder)
            .chain;
    if (made) {
        const std::vector<quorvane::ChainedModule> each = mounting();
        // The table can be out of step with the size while a rebuild is under way. Going from 16 ×
        // 8 to 24 × 8, the chain has three modules but the table still two rows, so only the first
        // two get a mounting here.
        for (int k = 0; k < std::min(made->moduleCount(), static_cast<int>(each.size())); ++k) {
            made->setModule(k, each[static_cast<std::size_t>(k)]);
        }
    }
    return made;
}

// Rows beyond the given list get a default mounting, and a shrinking table drops its last rows for
// good: going from three modules to two and back to three resets the third. A size that is no
// chain empties the table.
void ChainEditor::rebuild(const std::vector<quorvane::ChainedModule>& mounting) {
    const std::optional<quorvane::MatrixChain> shape = chain();
    const int count = shape ? shape->moduleCount() : 0;
    // Setting items emits itemChanged, which the handler for column 2 would pass on as changed(),
    // as if the user had made an edit.
    const QSignalBlocker quiet(modules_);
    modules_->setRowCount(count);
    for (int k = 0; k < count; ++k) {
        const quorvane::ChainedModule module = k < static_cast<int>(mounting.size())
                                                   ? mounting[static_cast<std::size_t>(k)]
                                                   : quorvane::ChainedModule{};
        const quorvane::ModulePlace place = shape->placeOf(k);
        auto* label = new QTableWidgetItem(QStringLiteral("%1 (row %2, column %3)")
                                               .arg(k + 1)
                                               .arg(place.row + 1)
                                               .arg(place.column + 1));
        label->setFlags(Qt::ItemIsEnabled);
        modules_->setItem(k, 0, label);
        // A rotation box survives rebuilds together with its row, so it is created and connected
        // once, and only its index is updated afterwards.
        auto* box = qobject_cast<QComboBox*>(modules_->cellWidget(k, 1));
        if (box == nullptr) {
            box = rotationBox(modules_, QStringLiteral("Module %1 rotation").arg(k + 1));
            modules_->setCellWidget(k, 1, box);
            connect(box, &QComboBox::activated, this, &ChainEditor::changed);
        }
        const QSignalBlocker boxQuiet(box);
        box->setCurrentIndex(rotationIndex(module.rotation));
        auto* mirrored = new QTableWidgetItem;
        // Leaving out the editable flag lets the user tick the cell but not type text into it.
        mirrored->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        mirrored->setCheckState(module.mirrored ? Qt::Checked : Qt::Unchecked);
        mirrored->setData(Qt::AccessibleTextRole, QStringLiteral("Module %1 mirrored").arg(k + 1));
        modules_->setItem(k, 2, mirrored);
    }
}
