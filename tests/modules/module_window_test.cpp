// The module window's File menu and its life on the offscreen platform: titles and the
// modified mark, saving and opening through the file question, the question before unsaved
// work goes, dropped files, recent files and recovered work.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include "document.h"
#include "module_fixture.h"
#include "module_window.h"
#include "project_file.h"
#include "project_session.h"

namespace {

using Unsaved = ModuleWindow::Unsaved;

// Opens a window whose questions are answered from the fields below instead of by dialogs. A test
// sets `answer` or `chosen` just before the step that asks, then reads what was asked or reported
// from `questions` and `problems`.
class ModuleWindowTest : public ModuleTest {
  protected:
    // The base comes first: the window needs the App, and its recovery folder lies in the data
    // folder that the base sets up.
    void SetUp() override {
        ModuleTest::SetUp();
        window = makeWindow();
    }

    // The window has no parent and is not deleted here; the base's TearDown deletes it with the
    // other top-level windows.
    ModuleWindow* makeWindow() {
        auto* made = new ModuleWindow(ModuleWindow::recoveryFolder());
        // Captures the fixture, not the values, so an answer changed later also holds for windows
        // already made.
        made->setUnsavedQuestion([this](const QString& question) {
            questions << question;
            return answer;
        });
        made->setFileQuestion([this](ModuleWindow::FileUse, const QString&) { return chosen; });
        made->setProblemSink([this](const QString& text) { problems << text; });
        made->show();
        return made;
    }
    QString path(const char* name) const { return projects.filePath(QString::fromLatin1(name)); }
    // A change the document announces.
    static void change(ModuleWindow* target) {
        Document* document = target->document();
        // Switches between 7 and 8, so every call really changes the rate, even twice in a row.
        document->setFrameRate(document->frameRate() == 7 ? 8 : 7);
        QCoreApplication::processEvents();
    }
    // True if the window agrees to close; it refuses by ignoring the event.
    static bool closes(ModuleWindow* target) {
        QCloseEvent event;
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }

    QTemporaryDir projects;
    // Turns null if the window is deleted, so it never dangles.
    QPointer<ModuleWindow> window;
    QStringList questions;
    QStringList problems;
    Unsaved answer = Unsaved::Cancel;
    // The path the file question returns; empty stands for a cancelled question.
    QString chosen;
};

TEST_F(ModuleWindowTest, TheTitleNamesTheFileAndMarksUnsavedChanges) {
    // Qt keeps the [*] placeholder in the title text and draws it as an asterisk only while the
    // window is modified, so the text is the same in both states.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled[*] \u2014 Quorvane Modules"));
    EXPECT_FALSE(window->isWindowModified());
    change(window);
    EXPECT_TRUE(window->isWindowModified());

    // Save with no file asks for one; a name without the extension gets it.
    chosen = path("clock");
    window->findChild<QAction*>(QStringLiteral("actionSave"))->trigger();
    EXPECT_TRUE(QFile::exists(path("clock.quorvane")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("clock.quorvane[*] \u2014 Quorvane Modules"));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->statusText(), QStringLiteral("Saved clock.quorvane."));
    EXPECT_EQ(window->recentFiles(), QStringList{path("clock.quorvane")});
    // Saving by hand asks only for a file, not whether to save.
    EXPECT_TRUE(questions.isEmpty());

    // Revert drops what changed since.
    auto* revert = window->findChild<QAction*>(QStringLiteral("actionRevert"));
    EXPECT_FALSE(revert->isEnabled());
    // If 7 was saved, the change makes it 8 and Revert must bring back 7.
    const int rate = window->document()->frameRate();
    change(window);
    EXPECT_TRUE(revert->isEnabled());
    revert->trigger();
    EXPECT_EQ(window->document()->frameRate(), rate);
    EXPECT_FALSE(window->isWindowModified());

    // The standard keys.
    const std::pair<const char*, QString> keys[] = {
        {"actionNew", QStringLiteral("Ctrl+N")},
        {"actionOpen", QStringLiteral("Ctrl+O")},
        {"actionSave", QStringLiteral("Ctrl+S")},
        {"actionSaveAs", QStringLiteral("Ctrl+Shift+S")},
        {"actionUndo", QStringLiteral("Ctrl+Z")},
        {"actionRedo", QStringLiteral("Ctrl+Shift+Z")},
        {"actionZoomIn", QStringLiteral("Ctrl++")},
        {"actionZoomOut", QStringLiteral("Ctrl+-")},
        {"actionActualSize", QStringLiteral("Ctrl+0")}};
    for (const auto& [name, key] : keys) {
        auto* action = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        // An action may have further shortcuts, so the standard key only has to be among them.
        EXPECT_TRUE(action->shortcuts().contains(QKeySequence(key))) << name;
    }
}

TEST_F(ModuleWindowTest, UnsavedWorkIsAskedAboutBeforeItGoes) {
    change(window);
    answer = Unsaved::Cancel;
    EXPECT_FALSE(closes(window));
    EXPECT_EQ(questions, QStringList{QStringLiteral("Save the changes to \u201CUntitled\u201D?")});
    EXPECT_FALSE(window->newProject());
    // The changed rate is still there, so neither refused step touched the work.
    EXPECT_NE(window->document()->frameRate(), Document::kDefaultFrameRate);

    // Save asks for a file; cancelling that file question keeps the window too.
    answer = Unsaved::Save;
    chosen.clear();
    EXPECT_FALSE(closes(window));
    chosen = path("kept.quorvane");
    EXPECT_TRUE(closes(window));
    // Reads the file back from disk to show that the work was written when the window agreed to
    // close.
    const quorvane::ProjectLoad kept = quorvane::readProjectFile(path("kept.quorvane"));
    ASSERT_TRUE(kept.document) << kept.error.toStdString();
    EXPECT_NE(kept.document->frameRate(), Document::kDefaultFrameRate);

    // The first window has already agreed to close, so discarding is tried on a new one.
    ModuleWindow* other = makeWindow();
    change(other);
    answer = Unsaved::Discard;
    EXPECT_TRUE(other->newProject());
    EXPECT_EQ(other->document()->frameRate(), Document::kDefaultFrameRate);
    EXPECT_FALSE(other->isWindowModified());
    // Nothing unsaved: no question.
    questions.clear();
    EXPECT_TRUE(closes(other));
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(ModuleWindowTest, OpeningReadsAFileOrSaysWhyNotAndKeepsTheWork) {
    {
        Document saved;
        // change() only ever sets 7 or 8, so finding 12 later shows that this file was opened.
        saved.setFrameRate(12);
        ASSERT_TRUE(quorvane::writeProjectFile(path("rate.quorvane"), saved).isEmpty());
    }
    QFile broken(path("broken.quorvane"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not json");
    broken.close();

    change(window);
    // Kept to compare addresses: a failed opening must leave the very same document in place, not
    // an equal one.
    Document* before = window->document();
    // The window has unsaved changes, so the openings below would be stopped by Cancel.
    answer = Unsaved::Discard;
    EXPECT_FALSE(window->openProject(path("broken.quorvane")));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.front().contains(path("broken.quorvane")))
        << problems.front().toStdString();
    EXPECT_EQ(window->document(), before);

    // A dropped file opens, once the drop is over.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path("rate.quorvane"))});
    // Qt offers a drop only to a widget that accepted the drag before it, so both events are sent,
    // in that order.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop handler puts the opening off, so the file is read only when the waiting events run.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->document()->frameRate(), 12);
    EXPECT_EQ(window->session()->filePath(), path("rate.quorvane"));

    // Open Recent lists it; a recent file that has gone leaves the list when chosen.
    EXPECT_EQ(window->recentFiles().value(0), path("rate.quorvane"));
    ASSERT_TRUE(QFile::remove(path("rate.quorvane")));
    change(window);
    // The file is gone from disk, so opening fails, and the failure takes the path off the recent
    // list.
    EXPECT_FALSE(window->openProject(path("rate.quorvane")));
    EXPECT_FALSE(window->recentFiles().contains(path("rate.quorvane")));
}

TEST_F(ModuleWindowTest, WorkLeftBehindIsOfferedAndRecoveredModified) {
    const QString folder = ModuleWindow::recoveryFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Makes sure that the copies written below land in the test's own temporary folder.
    EXPECT_TRUE(folder.startsWith(dataDir.path()));
    // Two copies no running program holds: one untitled, one of a saved file.
    ASSERT_TRUE(QDir().mkpath(folder));
    Document work;
    work.setFrameRate(9);
    // A copy is a pair of files with one base name: the project text, and an .origin file with the
    // path the work came from. An empty origin means that the work was never saved.
    ASSERT_TRUE(quorvane::writeFileAtomically(folder + QStringLiteral("/a.quorvane"),
                                              quorvane::projectText(work))
                    .isEmpty());
    ASSERT_TRUE(quorvane::writeFileAtomically(folder + QStringLiteral("/a.origin"), {}).isEmpty());
    ASSERT_TRUE(quorvane::writeFileAtomically(folder + QStringLiteral("/b.quorvane"),
                                              quorvane::projectText(work))
                    .isEmpty());
    ASSERT_TRUE(
        quorvane::writeFileAtomically(folder + QStringLiteral("/b.origin"), path("b").toUtf8())
            .isEmpty());

    QStringList offered;
    using LeftWork = ModuleWindow::LeftWork;
    // Asked again later, the copies stay.
    EXPECT_EQ(ModuleWindow::offerRecovery([](const QString&) { return LeftWork::Later; }), 0);
    EXPECT_EQ(RecoveryCopy::leftBehind(folder).size(), 2u);
    // The answer depends on the question's text, so the order in which the two copies are offered
    // does not matter.
    const int recovered = ModuleWindow::offerRecovery([&](const QString& question) {
        offered << question;
        return question.contains(QStringLiteral("untitled")) ? LeftWork::Recover
                                                             : LeftWork::Discard;
    });
    // Only the untitled copy counts; the discarded one does not.
    EXPECT_EQ(recovered, 1);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_TRUE(offered.join(QLatin1Char('\n')).contains(QStringLiteral("\u201Cb\u201D")))
        << offered.join(QLatin1Char('\n')).toStdString();
    // offerRecovery() returns just a number, so the new window is searched for among the top-level
    // ones, leaving out the fixture's own.
    ModuleWindow* shown = nullptr;
    for (QWidget* each : QApplication::topLevelWidgets()) {
        auto* candidate = qobject_cast<ModuleWindow*>(each);
        if (candidate != nullptr && candidate != window && candidate->isVisible()) {
            shown = candidate;
        }
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->document()->frameRate(), 9);
    // The recovered work is in no file of the user's yet, so it has to count as unsaved.
    EXPECT_TRUE(shown->isWindowModified());
    EXPECT_TRUE(shown->session()->filePath().isEmpty());
    // The declined copy is gone; the recovered one lives on as the new window's own.
    EXPECT_TRUE(RecoveryCopy::leftBehind(folder).empty());
    EXPECT_FALSE(shown->session()->recoveryCopyPath().isEmpty());
}

TEST_F(ModuleWindowTest, TheWindowFitsASmallScreen) {
    // A 1280 x 800 screen at scale 2 leaves 640 x 400 points, less panels and frames.
    const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
    // These limits leave 40 points in each direction for panels and frames.
    EXPECT_LE(smallest.width(), 600) << smallest.width();
    EXPECT_LE(smallest.height(), 360) << smallest.height();
    const QRect area = window->screen()->availableGeometry();
    // The frame geometry includes the title bar and borders, so the whole window has to fit, not
    // just its contents.
    EXPECT_TRUE(area.contains(window->frameGeometry())) << window->frameGeometry().width();
}

}  // namespace
