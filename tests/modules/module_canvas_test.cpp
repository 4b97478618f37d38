// The canvas: every display in document order with its caption, the selection, and the zoom
// against the fit to the window.
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>

#include "module_canvas.h"
#include "module_view_fixture.h"

namespace {

using modules_test::made;
using quorvane::ModuleDescription;
using quorvane::SegmentSet;

// The canvas gets a bare pointer to the base fixture's document and is driven through it: the
// tests change the document or click, then read the views, captions and selection back.
class ModuleCanvasTest : public modules_test::ModuleTest {
  protected:
    // The modules are added before the canvas exists, so it has to build its first views from a
    // document already filled, as displays 0 to 2. If the window is never exposed, the fatal
    // assertion keeps the test body from running without real sizes and focus.
    void SetUp() override {
        ModuleTest::SetUp();
        add(made(ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4)));
        add(made(ModuleDescription::dotMatrix("strip", 32, 8)));
        add(made(ModuleDescription::dotMatrix("panel", 16, 16)));
        canvas = std::make_unique<ModuleCanvas>(document.get());
        canvas->resize(800, 600);
        canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    }
    void TearDown() override {
        // The canvas must go before the base fixture takes down the document it points to.
        canvas.reset();
        ModuleTest::TearDown();
    }

    // The texts come from the labels beside the views, not from the document, so they show what
    // the user reads and in the order of the views.
    QStringList captions() const {
        QStringList out;
        for (const ModuleView* view : canvas->views()) {
            out << view->parentWidget()
                       ->findChild<QLabel*>(QStringLiteral("moduleCaption"))
                       ->text();
        }
        return out;
    }
    // Lets the layouts and the scroll bars follow a change of size or zoom.
    static void settle() {
        // Layout requests are posted events; sizes and scroll ranges read straight after a change
        // could still be the old ones.
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<ModuleCanvas> canvas;
};

TEST_F(ModuleCanvasTest, ItShowsEveryDisplayInOrderAndSelectsByClickAndFocus) {
    ASSERT_EQ(canvas->views().size(), 3);
    EXPECT_EQ(captions(), (QStringList{"clock", "strip", "panel"}));
    for (int display = 0; display < 3; ++display) {
        EXPECT_EQ(canvas->view(display), canvas->views().at(display));
        EXPECT_EQ(canvas->view(display)->display(), display);
        EXPECT_EQ(canvas->view(display)->accessibleName(), captions().at(display));
    }
    EXPECT_EQ(canvas->view(3), nullptr);

    QSignalSpy selected(canvas.get(), &ModuleCanvas::selectedChanged);
    ModuleView* strip = canvas->view(1);
    // One click does two things: it toggles element 5 and selects the module it belongs to.
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->elementCentre(5).toPoint());
    EXPECT_EQ(canvas->selectedDisplay(), 1);
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.back().front().toInt(), 1);
    EXPECT_TRUE(document->pattern(1).test(5));
    // A click on the caption selects too; the focus follows.
    QWidget* caption = canvas->view(2)->parentWidget()->findChild<QLabel*>();
    QTest::mouseClick(caption, Qt::LeftButton);
    EXPECT_EQ(canvas->selectedDisplay(), 2);
    EXPECT_TRUE(canvas->view(2)->hasFocus());
    // The keyboard focus selects.
    canvas->view(0)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(canvas->selectedDisplay(), 0);
    EXPECT_EQ(selected.back().front().toInt(), 0);
    canvas->selectDisplay(-1);
    EXPECT_EQ(canvas->selectedDisplay(), -1);
    // Display 7 does not exist; with nothing selected before, the selection stays at -1.
    canvas->selectDisplay(7);
    EXPECT_EQ(canvas->selectedDisplay(), -1);
    EXPECT_EQ(selected.back().front().toInt(), -1);
}

TEST_F(ModuleCanvasTest, ZoomOneFitsTheWindowAndZoomingInScrolls) {
    settle();
    EXPECT_EQ(canvas->zoom(), 1.0);
    EXPECT_EQ(canvas->horizontalScrollBar()->maximum(), 0);
    // The zoom is relative and the scale absolute: scale is fit times zoom, and the views are
    // given the scale as their own zoom.
    const double fit = canvas->scale();
    // Every module fits the window's width at the fit.
    for (const ModuleView* view : canvas->views()) {
        EXPECT_LE(view->width(), canvas->viewport()->width());
        EXPECT_EQ(view->zoom(), fit);
    }

    // The fit follows the window.
    canvas->resize(1200, 900);
    settle();
    // Both sides grow by half, 800 to 1200 and 600 to 900, so the fit does too, whichever side
    // limits it. The tolerance leaves room for parts that keep their size.
    EXPECT_NEAR(canvas->scale() / fit, 1.5, 0.1);
    canvas->resize(800, 600);
    settle();
    EXPECT_DOUBLE_EQ(canvas->scale(), fit);

    QSignalSpy zoomed(canvas.get(), &ModuleCanvas::zoomChanged);
    canvas->zoomIn();
    EXPECT_DOUBLE_EQ(canvas->zoom(), ModuleCanvas::kZoomStep);
    EXPECT_DOUBLE_EQ(canvas->scale(), fit * ModuleCanvas::kZoomStep);
    // Thirty steps are more than the range needs; the exact comparison shows that the last step
    // lands on the limit itself, not just short of it or beyond.
    for (int k = 0; k < 30; ++k) {
        canvas->zoomIn();
    }
    EXPECT_EQ(canvas->zoom(), ModuleCanvas::kMaxZoom);
    settle();
    EXPECT_GT(canvas->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(canvas->verticalScrollBar()->maximum(), 0);
    for (int k = 0; k < 30; ++k) {
        canvas->zoomOut();
    }
    EXPECT_EQ(canvas->zoom(), ModuleCanvas::kMinZoom);
    canvas->resetZoom();
    EXPECT_EQ(canvas->zoom(), 1.0);
    EXPECT_DOUBLE_EQ(canvas->scale(), fit);
    // Each change of the zoom once; a zoom at its limit changes nothing.
    const int changes = static_cast<int>(zoomed.size());
    canvas->resetZoom();
    EXPECT_EQ(zoomed.size(), changes);
}

TEST_F(ModuleCanvasTest, ItFollowsModulesAddedMovedRenamedAndRemovedWithTheSelection) {
    QSignalSpy selected(canvas.get(), &ModuleCanvas::selectedChanged);
    canvas->selectDisplay(1);
    ASSERT_EQ(canvas->selectedDisplay(), 1);

    // The new module goes in at 0 and pushes the selected strip from 1 to 2. The selection stays
    // with the module, and the signal is sent because its number changed. The index is tested for
    // being present, so a result of 0 passes.
    ASSERT_TRUE(document->addModule(made(ModuleDescription::dotMatrix("extra", 8, 8)), 0).index);
    EXPECT_EQ(captions(), (QStringList{"extra", "clock", "strip", "panel"}));
    EXPECT_EQ(canvas->selectedDisplay(), 2);
    EXPECT_EQ(selected.back().front().toInt(), 2);
    ASSERT_TRUE(document->moveDisplay(2, 0));
    EXPECT_EQ(captions(), (QStringList{"strip", "extra", "clock", "panel"}));
    EXPECT_EQ(canvas->selectedDisplay(), 0);
    // After a move each view must know its new number, or its clicks would reach another display.
    for (int display = 0; display < 4; ++display) {
        EXPECT_EQ(canvas->view(display)->display(), display);
    }

    ASSERT_TRUE(document->renameModule(0, "ribbon"));
    EXPECT_EQ(captions().front(), QStringLiteral("ribbon"));
    EXPECT_EQ(canvas->view(0)->accessibleName(), QStringLiteral("ribbon"));
    EXPECT_EQ(canvas->selectedDisplay(), 0);

    // The selected module removed: the one taking its place is selected and has the keyboard.
    canvas->view(0)->setFocus();
    ASSERT_TRUE(document->removeDisplay(0));
    EXPECT_EQ(captions(), (QStringList{"extra", "clock", "panel"}));
    EXPECT_EQ(canvas->selectedDisplay(), 0);
    EXPECT_TRUE(canvas->view(0)->hasFocus());
    // Undo puts the ribbon back at 0 but does not select it again: the selection stays with
    // "extra", which moves from 0 to 1.
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(captions(), (QStringList{"ribbon", "extra", "clock", "panel"}));
    EXPECT_EQ(canvas->selectedDisplay(), 1);
    // At the end, the one before it.
    canvas->selectDisplay(3);
    // The panel is last, so no module takes its place and the selection falls back to 2, the
    // clock.
    ASSERT_TRUE(document->removeDisplay(3));
    EXPECT_EQ(canvas->selectedDisplay(), 2);
    while (document->displayCount() > 0) {
        // The assertion also ends the loop if a removal fails, as the count would then never reach
        // 0.
        ASSERT_TRUE(document->removeDisplay(0));
    }
    EXPECT_TRUE(canvas->views().isEmpty());
    EXPECT_EQ(canvas->selectedDisplay(), -1);
    EXPECT_EQ(selected.back().front().toInt(), -1);
    // The first module added then is selected.
    ASSERT_TRUE(document->addModule(made(ModuleDescription::dotMatrix("again", 8, 8))).index);
    EXPECT_EQ(canvas->selectedDisplay(), 0);
}

}  // namespace
