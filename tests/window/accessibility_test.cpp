// The window as assistive technology sees it through Qt's accessibility interfaces: the LED
// elements as check boxes inside their displays, their actions, the events that announce
// changes, and the names of everything a screen reader can reach.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "about_window.h"
#include "display_view.h"
#include "led_accessible.h"
#include "led_board.h"
#include "window_fixture.h"

namespace {

// What the event sink saw of one event (the event itself lives on the sender's stack).
struct SeenEvent {
    QAccessible::Event type = QAccessible::InvalidEvent;
    QAccessibleInterface* iface = nullptr;
    QAccessible::State changed;
    QString name;  // the source's name when the event was sent
};

std::vector<SeenEvent>& seenEvents() {
    static std::vector<SeenEvent> events;
    return events;
}

void recordEvent(QAccessibleEvent* event) {
    SeenEvent seen;
    seen.type = event->type();
    seen.iface = event->accessibleInterface();
    if (seen.iface != nullptr) {
        seen.name = seen.iface->text(QAccessible::Name);
    }
    if (event->type() == QAccessible::StateChanged) {
        seen.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    }
    seenEvents().push_back(seen);
}

// The window active (for the focus), and the elements' announcements recorded: Qt itself
// delivers no event on the offscreen platform, where no assistive technology is active. The
// end-to-end suite hears them on the accessibility bus.
class AccessibilityTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        previousSink_ = setLedAccessibilityEventSink(&recordEvent);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        seenEvents().clear();
    }

    void TearDown() override {
        setLedAccessibilityEventSink(previousSink_);
        seenEvents().clear();
        WindowTest::TearDown();
    }

    QAccessibleInterface* displayInterface(std::int64_t display) const {
        return QAccessible::queryAccessibleInterface(window->displayView(display));
    }
    QAccessibleInterface* element(std::int64_t display, int index) const {
        QAccessibleInterface* parent = displayInterface(display);
        return parent != nullptr ? parent->child(index) : nullptr;
    }
    QPoint global(QPoint windowPoint) const { return window->mapToGlobal(windowPoint); }

    std::vector<SeenEvent> events(QAccessible::Event type) const {
        std::vector<SeenEvent> out;
        for (const SeenEvent& seen : seenEvents()) {
            if (seen.type == type) {
                out.push_back(seen);
            }
        }
        return out;
    }
    // The elements whose checked state was announced, as (display, index).
    std::set<std::pair<std::int64_t, int>> announcedChecked() const {
        std::set<std::pair<std::int64_t, int>> out;
        for (const SeenEvent& seen : events(QAccessible::StateChanged)) {
            if (!seen.changed.checked || seen.iface == nullptr) {
                continue;
            }
            for (const std::int64_t display : {1, 2, 3}) {
                if (const int k = displayInterface(display)->indexOfChild(seen.iface); k >= 0) {
                    out.insert({display, k});
                }
            }
        }
        return out;
    }

    // What the status bar's notification was shown with, in order.
    QStringList announcements() const {
        QStringList out;
        for (const SeenEvent& seen : events(QAccessible::ObjectShow)) {
            if (seen.iface != nullptr && seen.iface->role() == QAccessible::Notification) {
                out << seen.name;
            }
        }
        return out;
    }

  private:
    LedAccessibilityEventSink previousSink_ = nullptr;
};

void doAction(QAccessibleInterface* iface, const QString& name) {
    ASSERT_NE(iface, nullptr);
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(name)) << name.toStdString();
    actions->doAction(name);
}

}  // namespace

TEST_F(AccessibilityTest, EveryElementIsANamedCheckBoxInsideItsDisplay) {
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window)->role(), QAccessible::Window);

    const std::map<std::int64_t, int> counts = {{1, 8}, {2, 15}, {3, 64}};
    int total = 0;
    for (const auto& [display, count] : counts) {
        SCOPED_TRACE(display);
        QAccessibleInterface* parent = displayInterface(display);
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->text(QAccessible::Name), window->displayView(display)->accessibleName());
        ASSERT_EQ(parent->childCount(), count);
        std::set<QString> names;
        for (int k = 0; k < count; ++k) {
            QAccessibleInterface* child = parent->child(k);
            ASSERT_NE(child, nullptr) << k;
            EXPECT_TRUE(child->isValid());
            EXPECT_EQ(child->role(), QAccessible::CheckBox) << k;
            EXPECT_TRUE(child->state().checkable) << k;
            EXPECT_FALSE(child->state().checked) << k;
            EXPECT_EQ(parent->child(k), child) << "the same interface every time";
            EXPECT_EQ(child->parent(), parent);
            EXPECT_EQ(parent->indexOfChild(child), k);
            const QRect bounds = window->board()->bounds(display, k);
            EXPECT_EQ(child->rect(), QRect(global(bounds.topLeft()), bounds.size())) << k;
            names.insert(child->text(QAccessible::Name));
        }
        EXPECT_EQ(static_cast<int>(names.size()), count) << "names repeat within the display";
        EXPECT_EQ(parent->child(count), nullptr);
        EXPECT_EQ(parent->child(-1), nullptr);
        total += count;
    }
    EXPECT_EQ(total, 87);

    struct Named {
        std::int64_t display;
        int index;
        const char* name;
    };
    for (const Named& row :
         {Named{1, 0, "segment a"}, Named{1, 5, "segment f"}, Named{1, 6, "segment g"},
          Named{1, 7, "decimal point"}, Named{2, 6, "segment g1"}, Named{2, 7, "segment g2"},
          Named{2, 8, "segment h"}, Named{2, 13, "segment m"}, Named{2, 14, "decimal point"},
          Named{3, 0, "row 1, column 1"}, Named{3, 10, "row 2, column 3"},
          Named{3, 63, "row 8, column 8"}}) {
        EXPECT_EQ(element(row.display, row.index)->text(QAccessible::Name),
                  QString::fromLatin1(row.name))
            << row.display << "/" << row.index;
    }

    // Row 2, column 3 covers LED (i = 2, j = 1); a point on an element finds it.
    EXPECT_TRUE(element(3, 10)->rect().contains(global({550 + 34 * 2, 50 + 34 * 1})));
    EXPECT_EQ(displayInterface(3)->childAt(global({550 + 34 * 3, 50 + 34 * 5}).x(),
                                           global({550 + 34 * 3, 50 + 34 * 5}).y()),
              element(3, 5 * 8 + 3));
    EXPECT_EQ(displayInterface(1)->childAt(global({50, 110}).x(), global({50, 110}).y()),
              element(1, 5))
        << "upper left bar f";
    EXPECT_EQ(displayInterface(1)->childAt(global({250, 200}).x(), global({250, 200}).y()),
              nullptr);
}

TEST_F(AccessibilityTest, TheToggleActionPressesTheElementAsOneStep) {
    doAction(element(1, 2), QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(state().d1bm, litOnly<8>({2}));
    EXPECT_TRUE(element(1, 2)->state().checked);
    EXPECT_EQ(text("d1Out"), QStringLiteral("0b00000100"));

    // Row 2, column 3 is mtbm[2][1].
    doAction(element(3, 10), QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(state().mtbm[2][1], 1);
    EXPECT_TRUE(element(3, 10)->state().checked);
    EXPECT_FALSE(element(3, 17)->state().checked) << "row 3, column 2 stays dark";
    EXPECT_EQ(text("mtOUt").split(QStringLiteral(", ")).value(1), QStringLiteral("0b00100000"));

    doAction(element(2, 14), QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(state().d2bm, litOnly<15>({14}));

    window->undo();
    EXPECT_EQ(state().d2bm, litOnly<15>({}));
    EXPECT_EQ(state().mtbm[2][1], 1) << "one step per action";
    window->undo();
    EXPECT_EQ(state().mtbm[2][1], 0);
    EXPECT_FALSE(element(3, 10)->state().checked);

    // A second toggle darkens the element again; an unknown action does nothing.
    doAction(element(1, 2), QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(state().d1bm, litOnly<8>({}));
    element(1, 3)->actionInterface()->doAction(QStringLiteral("no such action"));
    EXPECT_EQ(state().d1bm, litOnly<8>({}));

    // Set focus moves the keyboard's mark there.
    doAction(element(3, 20), QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(window->displayView(3)->hasFocus());
    EXPECT_EQ(window->displayView(3)->markedElement(), 20);
    EXPECT_TRUE(element(3, 20)->state().focused);
    EXPECT_FALSE(element(3, 0)->state().focused);
}

TEST_F(AccessibilityTest, OnlyElementsThatChangedAnnounceTheirCheckedState) {
    window->pressElement(1, 3, false, false);
    EXPECT_EQ(announcedChecked(), (std::set<std::pair<std::int64_t, int>>{{1, 3}}));

    // Fill lights the seven dark elements; d was lit already.
    seenEvents().clear();
    click("bD1All");
    std::set<std::pair<std::int64_t, int>> expected;
    for (int k : {0, 1, 2, 4, 5, 6, 7}) {
        expected.insert({1, k});
    }
    EXPECT_EQ(announcedChecked(), expected);

    // The Shift rule on the matrix: the whole of row 2; undo darkens it again.
    seenEvents().clear();
    window->pressElement(3, 10, true, false);
    expected.clear();
    for (int k = 8; k < 16; ++k) {
        expected.insert({3, k});
    }
    EXPECT_EQ(announcedChecked(), expected);
    seenEvents().clear();
    window->undo();
    EXPECT_EQ(announcedChecked(), expected);
    for (const SeenEvent& seen : events(QAccessible::StateChanged)) {
        EXPECT_FALSE(seen.iface->state().checked);
    }

    // A press on a dark spot changes nothing and says nothing.
    seenEvents().clear();
    press(250, 200);
    EXPECT_TRUE(announcedChecked().empty());
}

TEST_F(AccessibilityTest, TheFocusFollowsTheMarkOfTheFocusedDisplay) {
    DisplayView* digit = window->displayView(1);
    digit->setMarkedElement(3);
    EXPECT_TRUE(events(QAccessible::Focus).empty()) << "no focus event without the focus";

    digit->setFocus(Qt::TabFocusReason);
    // The element's event follows Qt's own for the view, so the screen reader ends on it.
    QTRY_VERIFY(!events(QAccessible::Focus).empty() &&
                events(QAccessible::Focus).back().iface == element(1, 3));
    EXPECT_TRUE(element(1, 3)->state().focused);
    EXPECT_EQ(displayInterface(1)->focusChild(), element(1, 3));

    seenEvents().clear();
    QTest::keyClick(digit, Qt::Key_Up);
    const int marked = digit->markedElement();
    ASSERT_NE(marked, 3);
    const auto focus = events(QAccessible::Focus);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus.front().iface, element(1, marked));
    EXPECT_TRUE(element(1, marked)->state().focused);
    EXPECT_FALSE(element(1, 3)->state().focused);

    control("bD1All")->setFocus();
    EXPECT_FALSE(element(1, marked)->state().focused);
    EXPECT_EQ(displayInterface(1)->focusChild(), nullptr);
}

// The digits share their segment letters ("segment a" on both), so an element is told apart by
// the display it belongs to; every other control by its name alone.
TEST_F(AccessibilityTest, EveryControlAndElementHasANameOfItsOwn) {
    // Everything a user can reach or read: the focusable nodes, and controls and texts.
    const std::set<QAccessible::Role> named = {
        QAccessible::PushButton,   QAccessible::CheckBox,   QAccessible::RadioButton,
        QAccessible::EditableText, QAccessible::StaticText, QAccessible::ComboBox,
        QAccessible::SpinBox,      QAccessible::Slider,     QAccessible::PageTab,
        QAccessible::ButtonMenu,   QAccessible::ListItem};
    std::map<QString, QStringList> owners;
    int elements = 0;
    std::vector<QAccessibleInterface*> pending = {QAccessible::queryAccessibleInterface(window)};
    while (!pending.empty()) {
        QAccessibleInterface* node = pending.back();
        pending.pop_back();
        for (int k = 0; k < node->childCount(); ++k) {
            QAccessibleInterface* child = node->child(k);
            if (child == nullptr || child->state().invisible) {
                continue;
            }
            pending.push_back(child);
            if (!named.contains(child->role()) && !child->state().focusable) {
                continue;
            }
            QString name = child->text(QAccessible::Name);
            QString where = child->object() != nullptr ? child->object()->objectName() : QString();
            const bool isElement = child->object() == nullptr && node->object() != nullptr &&
                                   qobject_cast<DisplayView*>(node->object()) != nullptr;
            if (isElement) {
                ++elements;
                where = node->object()->objectName() + QStringLiteral("/%1").arg(k);
                EXPECT_EQ(child->role(), QAccessible::CheckBox) << where.toStdString();
            }
            EXPECT_FALSE(name.trimmed().isEmpty()) << where.toStdString() << " has no name";
            if (isElement) {
                name = node->text(QAccessible::Name) + QStringLiteral(" / ") + name;
            }
            owners[name] << where;
        }
    }
    EXPECT_EQ(elements, 87);
    for (const auto& [name, where] : owners) {
        EXPECT_EQ(where.size(), 1) << '"' << name.toStdString() << "\" is the name of "
                                   << where.join(QStringLiteral(", ")).toStdString();
    }
    for (const char* caption :
         {"Bin", "Hex", "Dec", "Format:", "Seven-segment display",
          "Seven-segment display / segment a", "Fifteen-segment display / segment a"}) {
        EXPECT_TRUE(owners.contains(QString::fromLatin1(caption))) << caption;
    }
}

TEST_F(AccessibilityTest, ElementInterfacesEndWithTheirWindow) {
    QAccessibleInterface* segment = element(1, 0);
    ASSERT_NE(segment, nullptr);
    const QAccessible::Id id = QAccessible::uniqueId(segment);
    ASSERT_EQ(QAccessible::accessibleInterface(id), segment);

    Main::destroyInstance();
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);

    // A new window serves its own elements.
    openWindow();
    QAccessibleInterface* again = element(1, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isValid());
    doAction(again, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(state().d1bm, litOnly<8>({0}));
    EXPECT_EQ(announcedChecked(), (std::set<std::pair<std::int64_t, int>>{{1, 0}}));
}

// Every status message is announced, the same one twice too, as is the mask a toggle from the
// keyboard makes; the status line is a status bar whose name is its text.
TEST_F(AccessibilityTest, StatusMessagesAndNewMasksAreAnnounced) {
    auto* status = control<QLabel>("lStatus");
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(status);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::StatusBar);
    EXPECT_EQ(bar->text(QAccessible::Name), status->text());
    ASSERT_EQ(bar->childCount(), 1);
    EXPECT_EQ(bar->child(0)->role(), QAccessible::Notification);
    EXPECT_EQ(bar->child(0)->parent(), bar);

    click("bD1Export");
    click("bD1Export");
    EXPECT_EQ(announcements(),
              (QStringList{"Bitmask copied to clipboard.", "Bitmask copied to clipboard."}));
    EXPECT_FALSE(events(QAccessible::NameChanged).empty());
    EXPECT_EQ(bar->child(0)->text(QAccessible::Name),
              QStringLiteral("Bitmask copied to clipboard."));

    seenEvents().clear();
    DisplayView* digit = window->displayView(1);
    digit->setFocus();
    QTest::keyClick(digit, Qt::Key_Space);
    EXPECT_EQ(announcements(), QStringList{"Seven-segment mask 0b00000001"});
    EXPECT_EQ(status->text(), QString()) << "the mask is said, not shown";

    seenEvents().clear();
    window->undo();
    press(550, 50);
    press(110, 50);
    window->undo();
    window->redo();
    EXPECT_EQ(announcements(), (QStringList{"Undid the change to the seven-segment digit.",
                                            "Undid the change to the seven-segment digit.",
                                            "Redid the change to the seven-segment digit."}));
    // A step over several displays names them all.
    setState(quorvane::DisplayState{});
    seenEvents().clear();
    window->undo();
    EXPECT_EQ(announcements(),
              QStringList{"Undid the change to the seven-segment digit and the matrix."});
}

// F1 opens About, as the version label does, and the label says so; the side panel's tabs say which
// page is selected; the name fields' clear buttons and the notations say what they do.
TEST_F(AccessibilityTest, TheRestOfTheWindowSaysWhatItIsAndDoes) {
    QAccessibleInterface* version = QAccessible::queryAccessibleInterface(control("lProgInfo"));
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->text(QAccessible::Description).contains(QStringLiteral("F1")));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(control("bD1All"), Qt::Key_F1);
    EXPECT_NE(window->popoverReference(), nullptr) << "F1 opens About";
    window->popoverReference()->close();
    QTRY_COMPARE(window->popoverReference(), nullptr);

    click("bSets");
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(control("sidePanelTabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    ASSERT_EQ(tabs->childCount(), 2);
    QAccessibleInterface* code = tabs->child(0);
    QAccessibleInterface* sets = tabs->child(1);
    EXPECT_EQ(code->role(), QAccessible::PageTab);
    EXPECT_EQ(code->text(QAccessible::Name), QStringLiteral("Code"));
    EXPECT_TRUE(sets->state().selected);
    EXPECT_FALSE(code->state().selected);
    EXPECT_TRUE(code->state().selectable);
    seenEvents().clear();
    doAction(code, QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(code->state().selected);
    EXPECT_FALSE(sets->state().selected);
    ASSERT_EQ(events(QAccessible::SelectionAdd).size(), 1u);
    EXPECT_EQ(events(QAccessible::SelectionAdd).front().iface, code);
    EXPECT_EQ(events(QAccessible::SelectionRemove).front().iface, sets);

    QStringList clearNames;
    for (QLineEdit* field : control("sidePanel")->findChildren<QLineEdit*>()) {
        for (QToolButton* button : field->findChildren<QToolButton*>()) {
            clearNames << button->accessibleName();
        }
    }
    clearNames.sort();
    EXPECT_EQ(clearNames,
              (QStringList{"Clear fifteen-segment array name", "Clear matrix array name",
                           "Clear seven-segment array name"}));

    // The Language box is read with its value.
    QAccessibleInterface* language = QAccessible::queryAccessibleInterface(control("codeLanguage"));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->text(QAccessible::Name), QStringLiteral("Language"));
    ASSERT_NE(language->textInterface(), nullptr);
    EXPECT_EQ(language->textInterface()->text(0, -1),
              qobject_cast<QComboBox*>(control("codeLanguage"))->currentText());

    for (const char* name : {"rgOutputBin", "rgOutputHex", "rgOutputDec"}) {
        QAccessibleInterface* radio = QAccessible::queryAccessibleInterface(control(name));
        EXPECT_EQ(radio->text(QAccessible::Name), QString::fromLatin1(name).mid(8)) << name;
        EXPECT_FALSE(radio->text(QAccessible::Description).isEmpty()) << name;
    }
}
