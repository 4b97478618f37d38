// Changes of the displays repaint only the elements (and the focus mark) they change, and what
// is then on the screen is what a full repaint of the same state shows, at scale 1 and 2.
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>

#include <functional>
#include <string>
#include <vector>

#include "display_view.h"
#include "led_board.h"
#include "window_fixture.h"

namespace {

// Collects the areas of the window's own paints.
class PaintRecorder : public QObject {
  public:
    QRegion painted;
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
};

QPoint led(int i, int j) {
    return {550 + 34 * i, 50 + 34 * j};
}

std::string describe(const QRegion& region) {
    std::string text;
    for (const QRect& r : region) {
        text += " (" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
                std::to_string(r.width()) + "x" + std::to_string(r.height()) + ")";
    }
    return text.empty() ? " nothing" : text;
}

}  // namespace

class PartialRepaintTest : public WindowTest, public testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        if (GetParam() != 1) {
            qputenv("QT_SCALE_FACTOR", QByteArray::number(GetParam()));
        }
        WindowTest::SetUp();
        // A steady text cursor, so that two pictures of the same state are the same.
        QApplication::setCursorFlashTime(0);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->installEventFilter(&recorder);
    }

    void TearDown() override {
        WindowTest::TearDown();
        qunsetenv("QT_SCALE_FACTOR");
    }

    // What the window shows: its backing store, read without painting anything.
    QImage onScreen() const { return window->screen()->grabWindow(window->winId()).toImage(); }

    // Runs the event loop until a round passes without a paint of the window.
    void settle() {
        for (int round = 0; round < 50; ++round) {
            const int before = recorder.paints;
            QTest::qWait(5);
            if (recorder.paints == before && round > 1) {
                return;
            }
        }
    }

    struct Look {
        std::vector<std::pair<QColor, QColor>> colours;
        std::vector<std::pair<int, bool>> marks;
    };

    Look look() const {
        Look seen;
        window->board()->forEachElement([&](std::int64_t, int, const RectShape& shape, QPoint) {
            seen.colours.emplace_back(shape.fillColor(), shape.borderColor());
        });
        for (std::int64_t d : {quorvane::kDigit1, quorvane::kDigit2, quorvane::kMatrix}) {
            const DisplayView* view = window->displayView(d);
            seen.marks.emplace_back(view->markedElement(), view->hasFocus());
        }
        return seen;
    }

    // Where the elements whose colours differ between two looks, and the marks of both, lie.
    QRegion changedBetween(const Look& before, const Look& after) const {
        QRegion area;
        std::size_t k = 0;
        window->board()->forEachElement([&](std::int64_t d, int index, const RectShape&, QPoint) {
            if (before.colours[k] != after.colours[k]) {
                area += window->board()->bounds(d, index);
            }
            ++k;
        });
        for (std::int64_t d : {quorvane::kDigit1, quorvane::kDigit2, quorvane::kMatrix}) {
            const auto n = static_cast<std::size_t>(d - 1);
            area += window->board()->bounds(d, before.marks[n].first);
            area += window->board()->bounds(d, after.marks[n].first);
        }
        return area;
    }

    // The controls' areas: a control that redraws itself (a field, the status line) takes
    // the window behind it along. The display views lie over the displays and redraw
    // themselves only when they gain or lose the focus.
    QRegion controls(bool withDisplayViews) const {
        QRegion area;
        for (const QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() &&
                (withDisplayViews || qobject_cast<const DisplayView*>(child) == nullptr)) {
                area += child->geometry();
            }
        }
        return area;
    }

    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> act;
        // False where the focus enters or leaves a display.
        bool focusStays;
    };

    void check(const Case& c) {
        SCOPED_TRACE(c.name);
        c.prepare();
        settle();
        window->repaint();
        const Look before = look();
        recorder.painted = QRegion();
        recorder.paints = 0;
        c.act();
        QTRY_VERIFY_WITH_TIMEOUT(recorder.paints > 0, 2000);
        settle();
        const QRegion painted = recorder.painted;
        const QImage partial = onScreen();
        window->repaint();
        EXPECT_EQ(difference(partial, onScreen()), "") << "painted:" << describe(painted);
        EXPECT_FALSE((QRegion(window->rect()) - painted).isEmpty()) << "a full repaint";
        const QRegion allowed = changedBetween(before, look()) + controls(!c.focusStays);
        EXPECT_TRUE((painted - allowed).isEmpty())
            << "painted:" << describe(painted) << "\nallowed:" << describe(allowed);
    }

    void focusDisplay(std::int64_t display) const { window->displayView(display)->setFocus(); }

    PaintRecorder recorder;
};

TEST_P(PartialRepaintTest, EachChangeRepaintsItsElementsAndShowsWhatAFullRepaintShows) {
    quorvane::MatrixState frame{};
    frame[1][1] = frame[6][6] = frame[3][4] = 1;
    const Case cases[] = {
        {"press on a bar", [&] { focusDisplay(quorvane::kDigit1); }, [&] { press(110, 50); }, true},
        {"press on a diagonal", [&] { focusDisplay(quorvane::kDigit2); }, [&] { press(330, 110); },
         true},
        {"press on an LED", [&] { focusDisplay(quorvane::kMatrix); },
         [&] { press(led(2, 3).x(), led(2, 3).y()); }, true},
        {"row press", [&] { focusDisplay(quorvane::kMatrix), keys = Qt::ShiftModifier; },
         [&] { press(led(4, 6).x(), led(4, 6).y()); }, true},
        {"stroke", [&] { keys = Qt::NoModifier, focusDisplay(quorvane::kMatrix); },
         [&] {
             drag(led(0, 1), {led(3, 1), led(3, 4), led(7, 4)});
         },
         true},
        {"undo", [] {}, [&] { window->undo(); }, true},
        {"redo", [] {}, [&] { window->redo(); }, true},
        {"matrix preview", [] {}, [&] { window->showMatrixPreview(frame); }, true},
        {"end of the preview", [] {}, [&] { window->endMatrixPreview(); }, true},
        {"mark moved by a key", [&] { focusDisplay(quorvane::kMatrix); },
         [&] { QTest::keyClick(window->displayView(quorvane::kMatrix), Qt::Key_Down); }, true},
        {"focus leaves the display", [] {}, [&] { control("d1Out")->setFocus(); }, false},
        {"field import", [&] { control<QLineEdit>("d1Out")->setText(QStringLiteral("0x5B")); },
         [&] { QTest::keyClick(control("d1Out"), Qt::Key_Return); }, false},
        {"clipboard import",
         [&] { setClipboard(QStringLiteral("0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18")); },
         [&] { click("bMtImport"); }, false},
        {"fill", [] {}, [&] { click("bD2All"); }, false},
        {"invert", [] {}, [&] { click("bMtInvert"); }, false},
    };
    for (const Case& c : cases) {
        check(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PartialRepaintTest, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "scale" + std::to_string(info.param);
                         });
