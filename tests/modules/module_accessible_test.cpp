// Module views as assistive technology sees them: named elements with their checked state and
// actions, the table of a large grid, and the announcements of changes.
#include <QAccessible>
#include <QAccessibleActionInterface>

#include <vector>

#include "led_element_accessible.h"
#include "module_view_fixture.h"

namespace {

using modules_test::made;
using quorvane::ModuleDescription;
using quorvane::SegmentSet;

// The list is a function-local static because recordEvent is a plain function pointer to the sink
// and has nowhere else to keep state. The interfaces in it are not owned; SetUp and TearDown both
// empty it so that no pointer carries over into another test.
std::vector<QAccessibleInterface*>& checkedEvents() {
    static std::vector<QAccessibleInterface*> events;
    return events;
}

// The type is tested before the cast, as only a StateChanged event is a
// QAccessibleStateChangeEvent. Changes of other states, such as focus, are dropped, so the tests
// can compare the whole list with exactly the elements they expect.
void recordEvent(QAccessibleEvent* event) {
    if (event->type() == QAccessible::StateChanged &&
        static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked) {
        checkedEvents().push_back(event->accessibleInterface());
    }
}

// Qt delivers no event on the offscreen platform, where no assistive technology is active: the
// announcements are recorded here instead.
class ModuleAccessibleTest : public modules_test::ModuleTest {
  protected:
    void SetUp() override {
        ModuleTest::SetUp();
        previous_ = setLedAccessibilityEventSink(&recordEvent);
        checkedEvents().clear();
    }
    // The views go first, while the document and the sink are still in place. The list is emptied
    // after that, which also drops whatever the views announced while being destroyed.
    void TearDown() override {
        views.clear();
        setLedAccessibilityEventSink(previous_);
        checkedEvents().clear();
        ModuleTest::TearDown();
    }

    // The fixture keeps the view because the returned interface belongs to Qt and is good only
    // while its widget lives. Growing the vector moves the pointers but not the views, so
    // interfaces handed out earlier stay usable.
    QAccessibleInterface* shown(const ModuleDescription& module) {
        views.push_back(showView(add(module)));
        return QAccessible::queryAccessibleInterface(views.back().get());
    }

    std::vector<std::unique_ptr<ModuleView>> views;

  private:
    LedAccessibilityEventSink previous_ = nullptr;
};

TEST_F(ModuleAccessibleTest, EveryElementIsANamedCheckBoxThatTogglesAndAnnouncesItsState) {
    struct Case {
        ModuleDescription module;
        int element;
        const char* name;
    };
    // The element numbers run through a digit before the next one starts: 8 is the first of digit
    // 2 at 8 elements a digit, and 29 is 15 + 14, the last of digit 2 at 15 a digit. Grids count
    // along whole rows, so the eight character cells of 5 columns make rows of 40, and 1 * 40 + 3
    // lies in cell 1.
    const Case cases[] = {
        {made(ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4)), 8,
         "digit 2, segment a"},
        {made(ModuleDescription::segmentDigits("alpha", SegmentSet::Fifteen, 2)), 29,
         "digit 2, decimal point"},
        {made(ModuleDescription::dotMatrix("strip", 32, 8)), 2 * 32 + 16, "row 3, column 17"},
        {made(ModuleDescription::characterCells("lcd", 8)), 1 * 40 + 3, "cell 1, row 2, column 4"},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* module = shown(c.module);
        ASSERT_NE(module, nullptr);
        ModuleView* view = views.back().get();
        // Each case adds its module to the same document, so the display number differs from case
        // to case and is read from the view.
        const int display = view->display();
        EXPECT_EQ(module->childCount(), c.module.display().elementCount());
        QAccessibleInterface* element = module->child(c.element);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->text(QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_EQ(element->role(), QAccessible::CheckBox);
        EXPECT_EQ(element->parent(), module);
        EXPECT_EQ(module->indexOfChild(element), c.element);
        EXPECT_FALSE(element->state().checked);
        // The element where it is drawn.
        EXPECT_EQ(module->childAt(view->mapToGlobal(view->elementCentre(c.element).toPoint()).x(),
                                  view->mapToGlobal(view->elementCentre(c.element).toPoint()).y()),
                  element);

        checkedEvents().clear();
        element->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(document->pattern(display).test(c.element));
        EXPECT_TRUE(element->state().checked);
        // Comparing the whole list catches a second announcement of the same toggle as well as a
        // missing one.
        EXPECT_EQ(checkedEvents(), std::vector<QAccessibleInterface*>{element});
        element->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        EXPECT_EQ(view->markedElement(), c.element);
    }
}

TEST_F(ModuleAccessibleTest, AGridLargerThanEightByEightIsATableTooAndTellsOnlyWhatWasAskedFor) {
    QAccessibleInterface* matrix = shown(made(ModuleDescription::dotMatrix("small", 8, 8)));
    EXPECT_EQ(matrix->tableInterface(), nullptr);
    EXPECT_EQ(matrix->role(), QAccessible::Grouping);
    // Made larger, it becomes a table of the new size.
    ASSERT_TRUE(document->setModule(views.back()->display(),
                                    made(ModuleDescription::dotMatrix("small", 16, 8))));
    // The interface was fetched before the module grew, so its child count, role as a table and
    // names have to be worked out anew from the module: 16 * 8 is 128 children, and the last, 127,
    // is 7 * 16 + 15.
    EXPECT_EQ(matrix->childCount(), 128);
    ASSERT_NE(matrix->tableInterface(), nullptr);
    EXPECT_EQ(matrix->tableInterface()->columnCount(), 16);
    EXPECT_EQ(matrix->child(127)->text(QAccessible::Name), QStringLiteral("row 8, column 16"));

    QAccessibleInterface* panel = shown(made(ModuleDescription::dotMatrix("panel", 64, 64)));
    const int display = views.back()->display();
    EXPECT_EQ(panel->role(), QAccessible::Table);
    QAccessibleTableInterface* table = panel->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 64);
    EXPECT_EQ(table->columnCount(), 64);
    // Rows and columns count from 0, so row 64 is one past the end; both calls must give null
    // instead of an element of another row.
    EXPECT_EQ(table->cellAt(64, 0), nullptr);
    EXPECT_EQ(table->cellAt(0, -1), nullptr);

    // Filling the grid tells nothing of elements no one asked for.
    checkedEvents().clear();
    document->fill(display, true);
    EXPECT_TRUE(checkedEvents().empty());

    // Table positions count from 0 and spoken names from 1, hence row 3, column 17 for (2, 16).
    QAccessibleInterface* cell = table->cellAt(2, 16);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("row 3, column 17"));
    // Asking by cell and by child number, 2 * 64 + 16 = 144, must give the same object, or one
    // element would be announced under two identities.
    EXPECT_EQ(cell, panel->child(2 * 64 + 16));
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->rowIndex(), 2);
    EXPECT_EQ(place->columnIndex(), 16);
    EXPECT_EQ(place->table(), panel);
    // All 4096 elements change, but only this one has been handed out. It was asked for by two
    // routes and is still announced once.
    document->fill(display, false);
    EXPECT_EQ(checkedEvents(), std::vector<QAccessibleInterface*>{cell});
    EXPECT_FALSE(cell->state().checked);
}

}  // namespace
