// The module set panel on a document of modules, with a stand-in for the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "document.h"
#include "module_set_panel.h"
#include "panel_test_util.h"
#include "pattern.h"

namespace {

using panel_test::named;
using panel_test::RecordingHost;
using quorvane::DisplayDescription;
using quorvane::Pattern;
using quorvane::PatternSet;

// A pattern of a grid with the elements of `lit` on.
Pattern gridPattern(const DisplayDescription& grid, std::initializer_list<int> lit) {
    Pattern pattern(grid);
    for (const int element : lit) {
        pattern.set(element);
    }
    return pattern;
}

class ModuleSetPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        panel_test::ensureApplication();
        document = std::make_unique<Document>();
        clock = *document
                     ->addDisplay(QStringLiteral("clock"),
                                  *DisplayDescription::segments(quorvane::SegmentSet::Seven, 4))
                     .index;
        strip = *document->addDisplay(QStringLiteral("strip"), grid).index;
        panel = std::make_unique<ModuleSetPanel>(document.get(), &host);
        panel->setTimedFrames(false);
    }

    void press(const QString& accessibleName) const {
        QPushButton* b = named<QPushButton>(*panel, accessibleName);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << accessibleName.toStdString();
        b->click();
    }
    bool enabled(const QString& accessibleName) const {
        const QPushButton* b = named<QPushButton>(*panel, accessibleName);
        return b != nullptr && b->isEnabled();
    }
    QListView* list() const { return named<QListView>(*panel, QStringLiteral("Module set")); }

    // Frames of the strip with these delays (nothing: the frame rate's).
    void stripFrames(const std::vector<std::optional<int>>& delays) {
        PatternSet frames(grid);
        for (std::size_t k = 0; k < delays.size(); ++k) {
            ASSERT_TRUE(frames.add(gridPattern(grid, {static_cast<int>(k)})));
            ASSERT_TRUE(frames.setDelay(k, delays[k]));
        }
        if (document->set(strip) == nullptr) {
            ASSERT_TRUE(document->addSet(strip, frames));
        } else {
            ASSERT_TRUE(document->setSet(strip, frames));
        }
    }

    const DisplayDescription grid = *DisplayDescription::grid(32, 8);
    std::unique_ptr<Document> document;
    RecordingHost host;
    std::unique_ptr<ModuleSetPanel> panel;
    int clock = -1;
    int strip = -1;
};

TEST_F(ModuleSetPanelTest, EditsTheSetOfTheSelectedModuleOnly) {
    EXPECT_FALSE(enabled(QStringLiteral("Add to set")));
    panel->setSelectedDisplay(strip);
    ASSERT_EQ(panel->set(), nullptr);
    // A module without a set gets one with its first entry.
    document->setElement(strip, 31, true);
    press(QStringLiteral("Add to set"));
    ASSERT_NE(document->set(strip), nullptr);
    ASSERT_EQ(document->set(strip)->size(), 1u);
    EXPECT_EQ(document->set(strip)->get(0)->pattern.bits(), document->pattern(strip));
    EXPECT_EQ(host.statuses.back(), QStringLiteral("Added \u201CPattern 1\u201D to the set of "
                                                   "\u201Cstrip\u201D."));
    EXPECT_EQ(document->set(clock), nullptr);

    // Its picture is the strip's shape: wide, and lit where the entry is.
    const QIcon icon = list()->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
    const QImage picture = icon.pixmap(list()->iconSize()).toImage();
    EXPECT_GT(picture.width(), 3 * picture.height());
    const auto litPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 200 && c.green() < 80 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(litPixels(picture), 0);
    document->setElement(strip, 31, false);
    press(QStringLiteral("Add to set"));
    EXPECT_EQ(litPixels(list()
                            ->model()
                            ->index(1, 0)
                            .data(Qt::DecorationRole)
                            .value<QIcon>()
                            .pixmap(list()->iconSize())
                            .toImage()),
              0);

    // Show puts an entry on the module as one step; another module's set is its own.
    panel->selectEntry(0);
    const std::size_t steps = document->history().undoCount();
    press(QStringLiteral("Show on module"));
    EXPECT_TRUE(document->pattern(strip).test(31));
    EXPECT_EQ(document->history().undoCount(), steps + 1);
    panel->setSelectedDisplay(clock);
    EXPECT_EQ(list()->model()->rowCount(), 0);
    EXPECT_FALSE(enabled(QStringLiteral("Remove from set")));
    press(QStringLiteral("Add to set"));
    EXPECT_EQ(document->set(clock)->size(), 1u);
    EXPECT_EQ(document->set(strip)->size(), 2u);

    // A display outside the document shows nothing and changes nothing.
    panel->setSelectedDisplay(7);
    EXPECT_EQ(panel->selectedDisplay(), -1);
    EXPECT_FALSE(enabled(QStringLiteral("Add to set")));
    EXPECT_EQ(panel->set(), nullptr);
}

TEST_F(ModuleSetPanelTest, FramesPlayForTheirOwnDelaysOrTheRate) {
    document->setFrameRate(10);
    stripFrames({40, std::nullopt, 500});
    panel->setSelectedDisplay(strip);
    press(QStringLiteral("Play"));
    ASSERT_TRUE(panel->playing());
    auto* timer = panel->findChild<QTimer*>(QStringLiteral("frameTimer"));
    ASSERT_NE(timer, nullptr);
    for (const auto& [frame, delay] :
         {std::pair{0, 40}, std::pair{1, 100}, std::pair{2, 500}, std::pair{0, 40}}) {
        EXPECT_EQ(panel->playedFrame(), static_cast<std::size_t>(frame));
        EXPECT_EQ(panel->frameDelayMs(), delay);
        EXPECT_EQ(timer->interval(), delay);
        ASSERT_NE(document->preview(strip), nullptr);
        EXPECT_EQ(*document->preview(strip), document->set(strip)->get(frame)->pattern.bits());
        panel->advanceFrame();
    }
    // A new rate times the frames that have no delay of their own.
    document->setFrameRate(4);
    EXPECT_EQ(panel->frameDelayMs(), 250);
    EXPECT_EQ(timer->interval(), 250);
    press(QStringLiteral("Stop"));
    EXPECT_EQ(document->preview(strip), nullptr);
    EXPECT_FALSE(document->pattern(strip).test(1));
}

TEST_F(ModuleSetPanelTest, TheTimerWaitsForEachFramesDelay) {
    stripFrames({60, 3000});
    panel->setSelectedDisplay(strip);
    panel->setTimedFrames(true);
    QElapsedTimer clockTime;
    clockTime.start();
    panel->play();
    QTRY_COMPARE_WITH_TIMEOUT(panel->playedFrame(), std::size_t{1}, 2000);
    EXPECT_GE(clockTime.elapsed(), 55);
    QTest::qWait(300);
    EXPECT_EQ(panel->playedFrame(), 1u) << "the second frame stays for its 3 s";
    panel->stop();
}

TEST_F(ModuleSetPanelTest, TheDelayOfAnEntryIsEditedAndExportedOnRequest) {
    stripFrames({std::nullopt, std::nullopt});
    panel->setSelectedDisplay(strip);
    auto* delay = named<QSpinBox>(*panel, QStringLiteral("Frame delay"));
    ASSERT_NE(delay, nullptr);
    EXPECT_FALSE(delay->isEnabled());
    panel->selectEntry(1);
    ASSERT_TRUE(delay->isEnabled());
    EXPECT_EQ(delay->text(), QStringLiteral("As the frame rate"));
    delay->setValue(250);
    EXPECT_EQ(document->set(strip)->get(1)->delayMs, 250);
    // The list says it; the name alone is edited.
    EXPECT_EQ(list()->model()->index(1, 0).data().toString(),
              QStringLiteral("Pattern 2 \u00B7 250 ms"));
    EXPECT_EQ(list()->model()->index(1, 0).data(Qt::EditRole).toString(),
              QStringLiteral("Pattern 2"));
    EXPECT_EQ(list()->model()->index(0, 0).data().toString(), QStringLiteral("Pattern 1"));
    EXPECT_EQ(document->set(strip)->get(0)->delayMs, std::nullopt);
    EXPECT_EQ(panel->selectedEntry(), 1u) << "the entry stays selected";
    panel->selectEntry(0);
    EXPECT_EQ(delay->value(), 0);
    panel->selectEntry(1);
    EXPECT_EQ(delay->value(), 250);

    document->setCodeExport(quorvane::CodeExport::Sets);
    auto* exported = named<QCheckBox>(*panel, QStringLiteral("Export delays"));
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(document->moduleCode(strip, quorvane::CodeExport::Sets).find("strip_delays"),
              std::string::npos);
    exported->setChecked(true);
    EXPECT_TRUE(document->frameDelaysExported());
    EXPECT_NE(document->moduleCode(strip, quorvane::CodeExport::Sets)
                  .find("const uint16_t strip_delays[2] = {\n    200,  // Pattern 1\n    250,"),
              std::string::npos)
        << document->moduleCode(strip, quorvane::CodeExport::Sets);

    // Back to the rate: the entry has no delay of its own again.
    delay->setValue(0);
    EXPECT_EQ(document->set(strip)->get(1)->delayMs, std::nullopt);
    EXPECT_FALSE(document->set(strip)->hasDelays());
}

TEST_F(ModuleSetPanelTest, SetEditsAreUndoneAndTheModuleIsFollowedWhereverItGoes) {
    const int cells =
        *document->addModule(*quorvane::ModuleDescription::characterCells("cells", 2).module).index;
    panel->setSelectedDisplay(cells);
    document->setElement(cells, 0, true);
    press(QStringLiteral("Add to set"));
    ASSERT_EQ(document->set(cells)->size(), 1u);
    ASSERT_TRUE(document->undo());
    EXPECT_TRUE(document->set(cells)->empty());
    ASSERT_TRUE(document->redo());
    EXPECT_EQ(document->set(cells)->size(), 1u);
    // Character cells take fonts, not pictures.
    EXPECT_TRUE(enabled(QStringLiteral("Import font…")));
    EXPECT_FALSE(enabled(QStringLiteral("Import image…")));

    // Modules added before it, moved or renamed: the panel stays with it, and so does play.
    document->addModule(*quorvane::ModuleDescription::dotMatrix("first", 8, 8).module, 0);
    EXPECT_EQ(panel->selectedDisplay(), cells + 1);
    EXPECT_EQ(list()->model()->rowCount(), 1);
    panel->play();
    ASSERT_TRUE(document->moveDisplay(cells + 1, 0));
    EXPECT_EQ(panel->selectedDisplay(), 0);
    EXPECT_TRUE(panel->playing());
    panel->advanceFrame();
    EXPECT_NE(document->preview(0), nullptr);
    EXPECT_EQ(document->preview(1), nullptr);
    ASSERT_TRUE(document->renameModule(0, "lcd"));
    EXPECT_EQ(panel->selectedDisplay(), 0);
    ASSERT_TRUE(document->moveDisplay(0, 3));
    EXPECT_EQ(panel->selectedDisplay(), 3);
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("lModuleSetHeading"))
                    ->text()
                    .startsWith(QStringLiteral("Set of \u201Clcd\u201D (2 character cells")));
    // Removed, it is shown no more.
    ASSERT_TRUE(document->removeDisplay(3));
    EXPECT_EQ(panel->selectedDisplay(), -1);
    EXPECT_FALSE(panel->playing());
    EXPECT_EQ(panel->set(), nullptr);
    EXPECT_FALSE(enabled(QStringLiteral("Add to set")));
}

TEST_F(ModuleSetPanelTest, OutlivesItsDocument) {
    stripFrames({100});
    panel->setSelectedDisplay(strip);
    panel->selectEntry(0);
    panel->play();
    document.reset();
    EXPECT_FALSE(panel->playing());
    panel->addCurrentPattern();
    panel->showSelected();
    panel->setSelectedDelay(20);
    panel->setSelectedDisplay(0);
    EXPECT_EQ(panel->set(), nullptr);
}

}  // namespace
