// Texts far longer than any mask in the mask fields: a paste or drop of one is applied at once
// as Return would apply the field, without entering it; shorter long lines stay in the field;
// the cost grows with the length of the text, not with its square.
#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <vector>

#include "long_text_guard.h"
#include "window_fixture.h"

namespace {

constexpr qsizetype kOversized = LongTextGuard::kOversizedLength;
const QString kMatrixError =
    QStringLiteral("ERROR - expecting an array of 8 values (separated by commas)");

bool appliedAtOnce(const QString& status) {
    return status.startsWith(QStringLiteral("Applied the pasted text at once"));
}

QString digits(qsizetype n, char digit) {
    return QString(n, QLatin1Char(digit));
}

bool same(const quorvane::DisplayState& a, const quorvane::DisplayState& b) {
    return a.d1bm == b.d1bm && a.d2bm == b.d2bm && a.mtbm == b.mtbm;
}

enum class Way { Keys, ContextMenu, Drop };

const char* nameOf(Way way) {
    switch (way) {
        case Way::Keys:
            return "Ctrl+V";
        case Way::ContextMenu:
            return "context menu";
        case Way::Drop:
            return "drop";
    }
    return "?";
}

class LongTextTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Where mouse events and drops of a field arrive.
    QWidget* surface(const char* name) const {
        QWidget* field = control(name);
        auto* area = qobject_cast<QAbstractScrollArea*>(field);
        return area != nullptr ? area->viewport() : field;
    }

    // The field's text, or its length when it is too long to print.
    QString shown(const char* name) const {
        const QString all = text(name);
        return all.size() <= 200 ? all : QStringLiteral("<%1 characters>").arg(all.size());
    }

    // Replaces the field's text by typing, without applying it.
    void typeInto(const char* name, const QString& typed) const {
        QWidget* field = control(name);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, typed);
    }

    // Brings `text` to field `name` the way a user would, at the end of what it holds.
    void deliver(const char* name, Way way, const QString& text) const {
        QWidget* field = control(name);
        field->setFocus();
        QWidget* target = surface(name);
        const QPoint centre = target->rect().center();
        switch (way) {
            case Way::Keys:
                setClipboard(text);
                QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
                break;
            case Way::ContextMenu: {
                setClipboard(text);
                QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
                QContextMenuEvent request(QContextMenuEvent::Mouse, centre,
                                          target->mapToGlobal(centre));
                QCoreApplication::sendEvent(target, &request);
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr) << "no context menu";
                QAction* paste = nullptr;
                for (QAction* action : menu->actions()) {
                    if (action->text().contains(QStringLiteral("Paste"))) {
                        paste = action;
                    }
                }
                ASSERT_NE(paste, nullptr) << "no Paste in the context menu";
                ASSERT_TRUE(paste->isEnabled());
                paste->trigger();
                menu->close();
                break;
            }
            case Way::Drop: {
                // Dropped past the end of a short text: inserted at its end. The drop goes to
                // the widget that accepted the drag's entry.
                const QPoint end(target->width() - 2, target->height() / 2);
                QMimeData data;
                data.setText(text);
                QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &enter);
                ASSERT_TRUE(enter.isAccepted()) << "the field refused the drag";
                QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &drop);
                break;
            }
        }
        QCoreApplication::processEvents();
    }
};

// The line starts of the matrix field's text as laid out.
std::vector<int> lineStarts(QTextEdit* area) {
    std::vector<int> starts;
    const QTextLayout* layout = area->document()->firstBlock().layout();
    for (int k = 0; k < layout->lineCount(); ++k) {
        starts.push_back(layout->lineAt(k).textStart());
    }
    return starts;
}

}  // namespace

TEST_F(LongTextTest, AnOversizedTextIsAppliedAtOnceEveryWayItArrives) {
    struct Field {
        const char* name;
        QString text;
        QString shown;  // the field afterwards, in binary
    };
    const Field fields[] = {
        {"d1Out", digits(kOversized + 1, '7'), QStringLiteral("0b11111111")},
        {"d2Out", digits(kOversized + 1, '7'), QStringLiteral("0b0111111111111111")},
        {"mtOUt", digits(kOversized, '1') + QStringLiteral(",0,0,0,0,0,0,1"),
         QStringLiteral("0b11111111, 0b00000000, 0b00000000, 0b00000000, 0b00000000, "
                        "0b00000000, 0b00000000, 0b00000001")},
    };
    for (const Field& f : fields) {
        for (Way way : {Way::Keys, Way::ContextMenu, Way::Drop}) {
            SCOPED_TRACE(std::string(f.name) + " by " + nameOf(way));
            click("bD1Clear");
            click("bD2Clear");
            click("bMtClear");
            typeInto(f.name, QString());
            const quorvane::DisplayState before = state();

            deliver(f.name, way, f.text);

            EXPECT_EQ(shown(f.name), f.shown);
            EXPECT_TRUE(appliedAtOnce(status())) << status().toStdString();
            EXPECT_FALSE(same(state(), before));
            // One step of the history, as Return would have recorded (outside the field, whose
            // own undo Ctrl+Z would be).
            control(f.name)->clearFocus();
            window->undo();
            EXPECT_TRUE(same(state(), before));
        }
    }
    EXPECT_EQ(state().d1bm, (std::array<std::int64_t, 8>{}));
}

// The text applied is the field's text with the paste in it: at the cursor, or over the
// selection.
TEST_F(LongTextTest, AnOversizedPasteJoinsWhatTheFieldHolds) {
    // Seven values typed, the eighth pasted: eight values, the last row lit.
    typeInto("mtOUt", QStringLiteral("0,0,0,0,0,0,0,"));
    deliver("mtOUt", Way::Keys, digits(kOversized, '9'));
    EXPECT_TRUE(appliedAtOnce(status())) << status().toStdString();
    EXPECT_EQ(shown("mtOUt").split(QStringLiteral(", ")).last(), QStringLiteral("0b11111111"));

    // A minus typed before the digits: the most negative value lights nothing.
    click("bD1All");
    typeInto("d1Out", QStringLiteral("-"));
    deliver("d1Out", Way::Drop, digits(kOversized, '9'));
    EXPECT_EQ(shown("d1Out"), QStringLiteral("0b00000000"));

    // The same minus selected: the paste replaces it and lights every element.
    typeInto("d1Out", QStringLiteral("-"));
    QTest::keyClick(control("d1Out"), Qt::Key_A, Qt::ControlModifier);
    setClipboard(digits(kOversized + 1, '9'));
    QTest::keyClick(control("d1Out"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shown("d1Out"), QStringLiteral("0b11111111"));
}

TEST_F(LongTextTest, ARejectedOversizedMatrixTextLeavesFieldAndMatrixAsTheyWere) {
    click("bMtAll");
    typeInto("mtOUt", QStringLiteral("1,2,3"));
    const quorvane::DisplayState before = state();
    const bool couldUndo = window->history().canUndo();

    deliver("mtOUt", Way::Keys, digits(kOversized, '7'));

    EXPECT_EQ(status(), kMatrixError);
    EXPECT_EQ(shown("mtOUt"), QStringLiteral("1,2,3")) << "the typed text is kept";
    EXPECT_TRUE(same(state(), before));
    EXPECT_EQ(window->history().canUndo(), couldUndo);
}

// Up to the limit a text enters the field as Qt would put it there, and waits for Return.
TEST_F(LongTextTest, TextsUpToTheLimitEnterTheFieldUntouched) {
    for (const char* name : {"d1Out", "mtOUt"}) {
        for (Way way : {Way::Keys, Way::ContextMenu}) {
            SCOPED_TRACE(std::string(name) + " by " + nameOf(way));
            typeInto(name, QStringLiteral("12"));
            window->showStatus(QString());
            const quorvane::DisplayState before = state();
            const QString pasted = digits(kOversized - 2, '7');
            deliver(name, way, pasted);
            EXPECT_TRUE(text(name) == QStringLiteral("12") + pasted) << shown(name).toStdString();
            EXPECT_EQ(status(), QString());
            EXPECT_TRUE(same(state(), before));
            // One character more does not enter the field (the matrix rejects it, the digit
            // field shows its mask).
            typeInto(name, QStringLiteral("12"));
            deliver(name, way, pasted + QStringLiteral("7"));
            EXPECT_LT(text(name).size(), 100) << shown(name).toStdString();
        }
    }
}

// A long line in the text area wraps anywhere; the mask texts that follow wrap at their
// spaces again, exactly as in a fresh window.
TEST_F(LongTextTest, TheTextAreaWrapsLongLinesAnywhereAndMasksAtWords) {
    auto* area = control<QTextEdit>("mtOUt");
    click("bMtClear");
    const std::vector<int> fresh = lineStarts(area);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(area->toPlainText().at(fresh[1] - 1), QLatin1Char(' '));

    typeInto("mtOUt", QString());
    deliver("mtOUt", Way::Keys, digits(LongTextGuard::kLongLineLength + 1, '7'));
    EXPECT_EQ(area->wordWrapMode(), QTextOption::WrapAnywhere);
    QTest::keyClick(area, Qt::Key_Return);
    EXPECT_EQ(status(), kMatrixError);

    click("bMtAll");
    click("bMtClear");
    EXPECT_EQ(lineStarts(area), fresh);
}

// Paste and Return, the best of three runs each: ten times the text costs about ten times
// the time, not a hundred. The bounds are generous for loaded machines; bench/window measures.
TEST_F(LongTextTest, TheCostGrowsWithTheLengthNotItsSquare) {
    auto pasteAndApply = [this](const char* name, const QString& pasted) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 3; ++run) {
            typeInto(name, QString());
            setClipboard(pasted);
            QWidget* field = control(name);
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Return);
            window->repaint();
            best = std::min(best, timer.nsecsElapsed());
        }
        return static_cast<double>(best) / 1e6;
    };
    struct Case {
        const char* name;
        char digit;
        qsizetype small, large;
        double largeBoundMs;
    };
    const Case cases[] = {
        {"mtOUt", '1', 100'000, 1'000'000, 1500.0},
        {"d1Out", '7', 100'000, 1'000'000, 1500.0},
        // Below the limit the long line stays in the field, laid out by Qt.
        {"mtOUt", '1', 6'000, 60'000, 1500.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.large) + " characters");
        const double small = pasteAndApply(c.name, digits(c.small, c.digit));
        const double large = pasteAndApply(c.name, digits(c.large, c.digit));
        EXPECT_LT(large, c.largeBoundMs);
        // A floor of 1 ms keeps timer noise on tiny runs from passing for growth.
        EXPECT_LT(large / std::max(small, 1.0), 15.0) << small << " ms then " << large << " ms";
    }
}
