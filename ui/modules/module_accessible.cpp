/*
 * Gives assistive technology a view of a module as one interface whose children are the module's
 * elements. Qt asks the factory at the end for an interface; the object made there reads the view
 * on each call and keeps no copy of its state apart from the child list. Signals of the view drive
 * announcements of lit changes, focus moves and a reset of the children when the layout changes. A
 * large grid answers as a table too, whose cells are the same children reached by row and column.
 */
#include "module_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>

#include <memory>

#include "led_element_accessible.h"
#include "module_view.h"

namespace {

// Grids up to the main window's matrix are lists of elements; larger ones are tables too.
constexpr int kLargestPlainGrid = 8;
// Up to this many elements every change is told, as the main window's displays do.
constexpr int kAlwaysAnnounced = 64;

class ModuleAccessible : public QAccessibleWidget,
                         public LedElementHost,
                         public QAccessibleTableInterface {
  public:
    // The class is no QObject, so the lambdas need listener_ as their context; without it they
    // could run on a destroyed interface.
    explicit ModuleAccessible(ModuleView* view)
        : QAccessibleWidget(view, QAccessible::Grouping),
          children_(this, view->layout().elementCount()),
          listener_(std::make_unique<QObject>()) {
        QObject::connect(
            view, &ModuleView::litChanged, listener_.get(), [this](const QList<int>& elements) {
                if (ledAnnouncementsHeard()) {
                    // The last argument tells small modules from large ones: 8 x 8 gives 64
                    // elements and passes true, 16 x 8 gives 128 and passes false.
                    announceLitChanges(children_, elements, children_.count() <= kAlwaysAnnounced);
                }
            });
        // Children stand for element indices of one layout, so they are dropped and recounted when
        // the layout changes.
        QObject::connect(view, &ModuleView::layoutChanged, listener_.get(),
                         [this] { children_.reset(this->view()->layout().elementCount()); });
        announceFocusMoves(view, listener_.get(), *this, children_);
    }

    // Cuts the signal connections before any member is destroyed, so that no signal reaches
    // children_ while it goes away.
    ~ModuleAccessible() override { listener_.reset(); }

    // Worked out at each query, so a layout change across the size limit changes the role as well.
    QAccessible::Role role() const override {
        return isTable() ? QAccessible::Table : QAccessible::Grouping;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface && isTable()) {
            // The cast matters: the table base lies at its own address inside the object, and the
            // caller reads the void pointer as exactly that type.
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return children_.count(); }
    QAccessibleInterface* child(int index) const override {
        return isValid() ? children_.child(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return children_.indexOf(child);
    }
    // Takes screen coordinates. A point in a gap between elements gives null; where elements
    // overlap, the first hit counts.
    QAccessibleInterface* childAt(int x, int y) const override {
        const ModuleView* shown = view();
        if (shown == nullptr) {
            return nullptr;
        }
        const std::vector<int> hits = shown->elementsAt(shown->mapFromGlobal(QPointF(x, y)));
        return hits.empty() ? nullptr : child(hits.front());
    }
    QAccessibleInterface* focusChild() const override {
        const ModuleView* shown = view();
        // Elements are no widgets and cannot hold the keyboard focus, so the marked element stands
        // for it while the view has it.
        return shown != nullptr && shown->hasFocus() ? child(shown->markedElement()) : nullptr;
    }

    // What the elements ask of their module.
    QAccessibleInterface* hostInterface() const override {
        return view() != nullptr ? QAccessible::queryAccessibleInterface(view()) : nullptr;
    }
    QWidget* hostWidget() const override { return view(); }
    int elementCount() const override { return children_.count(); }
    QString elementName(int element) const override { return view()->elementName(element); }
    QRect elementScreenRect(int element) const override {
        // Moving from view to screen coordinates only shifts the rectangle, so the corner is
        // mapped and the size kept.
        const QRect area = view()->elementArea(element).boundingRect();
        return {view()->mapToGlobal(area.topLeft()), area.size()};
    }
    bool elementLit(int element) const override {
        const ModuleView* shown = view();
        const int display = shown->display();
        // The index is tested first because a view without a display has no pattern to read. An
        // always dark element counts as unlit even if its bit is set.
        return display >= 0 && !shown->alwaysDark(element) &&
               shown->document()->pattern(display).test(element);
    }
    int markedElement() const override { return view()->markedElement(); }
    void toggleElement(int element) override { view()->pressElement(element); }
    void focusElement(int element) override {
        // The mark is set before the focus moves, so focusChild() already names the right element
        // when the focus arrives.
        view()->setMarkedElement(element);
        view()->setFocus(Qt::OtherFocusReason);
    }
    int tableColumns() const override { return isTable() ? columnCount() : 0; }

    // The table of a large grid.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
            return nullptr;
        }
        // Cells are numbered row by row: with 32 columns, row 1 and column 3 is child 1 * 32 + 3 =
        // 35.
        return child(row * columnCount() + column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override {
        return QStringLiteral("column %1").arg(column + 1);
    }
    QString rowDescription(int row) const override { return QStringLiteral("row %1").arg(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override {
        return view() != nullptr ? view()->layout().desc().columns() : 0;
    }
    int rowCount() const override { return view() != nullptr ? view()->layout().desc().rows() : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing to update: row and column counts are read from the layout at each call.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

  private:
    // Null once the widget is gone. The cast holds because the factory makes this interface for a
    // ModuleView alone.
    ModuleView* view() const { return static_cast<ModuleView*>(widget()); }
    bool isTable() const {
        const ModuleView* shown = view();
        if (shown == nullptr) {
            return false;
        }
        const quorvane::DisplayDescription& desc = shown->layout().desc();
        // One side over the limit is enough: 8 x 8 stays a plain list, 16 x 8 becomes a table.
        return desc.isGrid() &&
               (desc.columns() > kLargestPlainGrid || desc.rows() > kLargestPlainGrid);
    }

    LedElementChildren children_;
    // The context of the connections: they end with this interface.
    std::unique_ptr<QObject> listener_;
};

// Returning null for other classes lets Qt go on to its other factories. The interface made here
// is handed over to Qt.
QAccessibleInterface* moduleAccessibleFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("ModuleView")) {
        if (auto* view = qobject_cast<ModuleView*>(object)) {
            return new ModuleAccessible(view);
        }
    }
    return nullptr;
}

}  // namespace

void installModuleAccessibility(ModuleView& view) {
    // The factory list is emptied when the application object goes away; removing first keeps
    // a single entry.
    QAccessible::removeFactory(&moduleAccessibleFactory);
    // Has to come before the replacement below, so that this factory can already serve the view.
    QAccessible::installFactory(&moduleAccessibleFactory);
    replaceForeignInterface<ModuleAccessible>(&view);
}
