// The module view beyond editing: partial repaints of what changed, its size at a zoom, and
// drawing at the device's pixels.
#include <QPainter>
#include <QSignalSpy>

#include <cmath>
#include <limits>

#include "module_view_fixture.h"

namespace {

using modules_test::made;
using quorvane::ModuleDescription;

class ModuleViewTest : public modules_test::ModuleTest {
  protected:
    void TearDown() override {
        view.reset();
        ModuleTest::TearDown();
    }
    // Waits until the view has painted what it asked for.
    void settle() {
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<ModuleView> view;
};

TEST_F(ModuleViewTest, AChangeRepaintsOnlyTheElementsItNames) {
    const int display = add(made(ModuleDescription::dotMatrix("panel", 64, 64)));
    view = showView(display);
    settle();
    const QRect whole = view->rect();
    // One LED, a row of 64, and a fill of every LED.
    const quorvane::DisplayDescription& desc = view->layout().desc();
    const int led = desc.element(40, 21);
    std::uint64_t before = view->paintCount();
    document->press(display, led);
    settle();
    EXPECT_EQ(view->paintCount(), before + 1);
    EXPECT_EQ(view->lastPaintedArea(), view->elementArea(led));
    EXPECT_LT(view->lastPaintedArea().boundingRect().width(), whole.width() / 32);

    document->press(display, desc.element(3, 10), {.shift = true});
    settle();
    const QRect row = view->lastPaintedArea().boundingRect();
    EXPECT_TRUE(row.contains(view->elementArea(desc.element(0, 10)).boundingRect()));
    EXPECT_TRUE(row.contains(view->elementArea(desc.element(63, 10)).boundingRect()));
    EXPECT_LT(row.height(), whole.height() / 32);

    before = view->paintCount();
    document->fill(display, true);
    settle();
    EXPECT_EQ(view->paintCount(), before + 1);
    EXPECT_TRUE(view->lastPaintedArea().boundingRect().contains(
        view->elementArea(desc.element(0, 0)).boundingRect()));
    // A change of another display paints nothing here.
    const int other = add(made(ModuleDescription::dotMatrix("other", 8, 8)));
    before = view->paintCount();
    document->press(other, 0);
    settle();
    EXPECT_EQ(view->paintCount(), before);
}

TEST_F(ModuleViewTest, TheSizeFollowsTheZoomWithinItsLimits) {
    const int display = add(made(ModuleDescription::dotMatrix("panel", 16, 8)));
    view = std::make_unique<ModuleView>(document.get(), document->display(display)->id);
    // The layout grows with the zoom; the border around it stays.
    const int one = view->sizeAt(1.0).width();
    const int two = view->sizeAt(2.0).width();
    const int four = view->sizeAt(4.0).width();
    EXPECT_NEAR(four - two, 2 * (two - one), 2);
    view->setZoom(2.0);
    EXPECT_EQ(view->sizeHint(), view->sizeAt(2.0));
    for (const double wrong :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        view->setZoom(wrong);
        EXPECT_EQ(view->zoom(), 2.0);
    }
    view->setZoom(1e9);
    EXPECT_EQ(view->zoom(), ModuleView::kMaxZoom);
    view->setZoom(-1.0);
    EXPECT_EQ(view->zoom(), ModuleView::kMinZoom);
    // Hit-testing follows the zoom.
    view->setZoom(0.75);
    const int led = view->layout().desc().element(9, 5);
    EXPECT_EQ(view->elementsAt(view->elementCentre(led)), std::vector<int>{led});
}

TEST_F(ModuleViewTest, AtTwiceTheDevicePixelsTheElementsAreDrawnAtTheirOwnResolution) {
    const int display = add(made(ModuleDescription::dotMatrix("panel", 8, 8)));
    view = showView(display, 0.7);
    document->fill(display, true);
    QImage picture(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2.0);
    picture.fill(Qt::white);
    view->render(&picture);
    const QPointF centre = view->elementCentre(0) * 2.0;
    EXPECT_EQ(picture.pixelColor(centre.toPoint()), view->colours().lit);
    // A picture drawn at one pixel a unit and scaled would repeat every pixel in 2 x 2
    // blocks; the edges of the dots show that each device pixel was drawn of its own.
    int finer = 0;
    for (int y = 0; y + 1 < picture.height(); y += 2) {
        for (int x = 0; x + 1 < picture.width(); x += 2) {
            const QRgb p = picture.pixel(x, y);
            if (picture.pixel(x + 1, y) != p || picture.pixel(x, y + 1) != p ||
                picture.pixel(x + 1, y + 1) != p) {
                ++finer;
            }
        }
    }
    EXPECT_GT(finer, 64 * 8);
}

TEST_F(ModuleViewTest, TheColonLightsWithDigitTwosPointAndCharacterCellsStandApart) {
    const ModuleDescription clock =
        made(ModuleDescription::segmentDigits("clock", quorvane::SegmentSet::Seven, 4, true));
    const int display = add(clock);
    view = showView(display);
    const quorvane::ClockColon& colon = *view->layout().colon();
    // Where the upper dot is drawn: a press there lights digit 2's point, and both dots show it.
    const int upper = static_cast<int>(view->layout().shapes().size()) - 2;
    ASSERT_EQ(view->layout().shapes()[static_cast<std::size_t>(upper)].geometry, colon.dots[0]);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->shapeCentre(upper).toPoint());
    EXPECT_EQ(document->pattern(display).count(), 1);
    EXPECT_TRUE(document->pattern(display).test(clock.colonElement()));
    const QImage shown = view->grab().toImage();
    for (const int dot : {upper, upper + 1}) {
        EXPECT_EQ(shown.pixelColor(view->shapeCentre(dot).toPoint()), view->colours().lit);
    }
    view.reset();

    // Between two cells a press finds no dot.
    const int cells = add(made(ModuleDescription::characterCells("lcd", 2)));
    view = showView(cells);
    const quorvane::DisplayDescription& grid = view->layout().desc();
    const QPointF right = view->elementCentre(grid.element(4, 3));
    const QPointF next = view->elementCentre(grid.element(5, 3));
    const QPointF gap = (right + next) / 2;
    EXPECT_TRUE(view->elementsAt(gap).empty());
    EXPECT_GT(next.x() - right.x(), 1.5 * (view->elementCentre(grid.element(4, 3)).x() -
                                           view->elementCentre(grid.element(3, 3)).x()));
    EXPECT_EQ(view->elementName(grid.element(8, 1)), QStringLiteral("cell 2, row 2, column 4"));
}

TEST_F(ModuleViewTest, ItFollowsItsDisplayAsModulesComeGoMoveAndAreRenamed) {
    add(made(ModuleDescription::dotMatrix("first", 8, 8)));
    const int display =
        add(made(ModuleDescription::segmentDigits("clock", quorvane::SegmentSet::Seven, 4)));
    view = showView(display);
    QSignalSpy relaid(view.get(), &ModuleView::layoutChanged);

    ASSERT_TRUE(document->removeDisplay(0));
    EXPECT_EQ(view->display(), 0);
    document->press(0, 3);
    settle();
    EXPECT_EQ(view->lastPaintedArea(), view->elementArea(3));
    add(made(ModuleDescription::dotMatrix("third", 8, 8)));
    ASSERT_TRUE(document->moveDisplay(1, 0));
    EXPECT_EQ(view->display(), 1);

    // A new name and a new description: the id and the layout follow.
    ASSERT_TRUE(document->renameModule(1, "alarm"));
    EXPECT_EQ(view->id(), QStringLiteral("alarm"));
    EXPECT_EQ(view->display(), 1);
    const ModuleDescription withColon =
        made(ModuleDescription::segmentDigits("alarm", quorvane::SegmentSet::Seven, 4, true));
    ASSERT_TRUE(document->setModule(1, withColon));
    EXPECT_TRUE(view->layout().colon());
    EXPECT_EQ(view->module()->hasColon(), true);
    EXPECT_EQ(relaid.size(), 2);

    // Removed, it draws nothing and edits nothing; brought back, it shows the display again.
    ASSERT_TRUE(document->removeDisplay(1));
    EXPECT_EQ(view->display(), -1);
    view->pressElement(0);
    EXPECT_EQ(document->displayCount(), 1);
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(view->display(), 1);
    view->pressElement(2);
    EXPECT_TRUE(document->pattern(1).test(2));
}

}  // namespace
