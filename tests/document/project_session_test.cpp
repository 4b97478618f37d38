#include "project_session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "document.h"
#include "project_file.h"

namespace {

using quorvane::DisplayDescription;

class ProjectSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "document_tests";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static QByteArray bytes(const QString& file) {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }
    static void addStrip(ProjectSession& session) {
        ASSERT_TRUE(session.document()
                        ->addModule(*quorvane::ModuleDescription::dotMatrix("strip", 32, 8).module)
                        .index);
    }

    QTemporaryDir dir;
};

TEST_F(ProjectSessionTest, ModifiedMeansDifferentFromTheFile) {
    ProjectSession session;
    QSignalSpy modified(&session, &ProjectSession::modifiedChanged);
    EXPECT_FALSE(session.isModified());
    EXPECT_EQ(session.displayName(), QStringLiteral("Untitled"));
    EXPECT_EQ(session.document()->notation(), quorvane::Notation::Hex);

    addStrip(session);
    EXPECT_TRUE(session.isModified());
    ASSERT_TRUE(session.saveAs(path("strip.quorvane")).isEmpty());
    EXPECT_FALSE(session.isModified());
    EXPECT_EQ(session.filePath(), path("strip.quorvane"));
    EXPECT_EQ(session.displayName(), QStringLiteral("strip.quorvane"));
    EXPECT_EQ(bytes(path("strip.quorvane")), quorvane::projectText(*session.document()));

    // A change and its undo: back to what the file holds.
    Document* document = session.document();
    document->setElement(0, 5, true);
    document->setElement(0, 6, true);
    EXPECT_TRUE(session.isModified());
    QCoreApplication::processEvents();
    document->undo();
    document->undo();
    EXPECT_FALSE(session.isModified());
    QCoreApplication::processEvents();
    // Announced once each way, however many changes came between.
    ASSERT_EQ(modified.count(), 2);
    EXPECT_EQ(modified[0][0].toBool(), true);
    EXPECT_EQ(modified[1][0].toBool(), false);

    // Revert drops the changes and reads the file again into a new document.
    document->setElement(0, 7, true);
    document->setCodeLanguage(quorvane::CodeLanguage::Rust);
    QSignalSpy replaced(&session, &ProjectSession::documentReplaced);
    ASSERT_TRUE(session.revert());
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_FALSE(session.isModified());
    EXPECT_EQ(session.document()->pattern(0).count(), 0);
    EXPECT_EQ(session.document()->codeSheet().style.language, quorvane::CodeLanguage::C);

    // New: an empty untitled project.
    session.newProject();
    EXPECT_EQ(session.document()->displayCount(), 0);
    EXPECT_TRUE(session.filePath().isEmpty());
    EXPECT_FALSE(session.isModified());
}

TEST_F(ProjectSessionTest, AFileThatCannotBeReadOrWrittenLeavesTheWorkAsItWas) {
    ProjectSession session;
    addStrip(session);
    ASSERT_TRUE(session.saveAs(path("strip.quorvane")).isEmpty());
    session.document()->setElement(0, 1, true);
    Document* before = session.document();

    QFile broken(path("broken.quorvane"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"format\": \"quorvane-project\", \"version\": 1, \"modules\": [");
    broken.close();
    QFile newer(path("newer.quorvane"));
    ASSERT_TRUE(newer.open(QIODevice::WriteOnly));
    newer.write("{\"format\": \"quorvane-project\", \"version\": 99, \"modules\": []}");
    newer.close();
    for (const char* name : {"broken.quorvane", "newer.quorvane", "missing.quorvane"}) {
        SCOPED_TRACE(name);
        const ProjectSession::Opened opened = session.open(path(name));
        EXPECT_FALSE(opened);
        EXPECT_TRUE(opened.error.startsWith(path(name))) << opened.error.toStdString();
        EXPECT_EQ(session.document(), before);
        EXPECT_EQ(session.filePath(), path("strip.quorvane"));
        EXPECT_TRUE(session.isModified());
    }
    // A newer file is never written over; the work stays modified.
    const QByteArray newerBytes = bytes(path("newer.quorvane"));
    EXPECT_FALSE(session.saveAs(path("newer.quorvane")).isEmpty());
    EXPECT_EQ(bytes(path("newer.quorvane")), newerBytes);
    EXPECT_TRUE(session.isModified());
    EXPECT_EQ(session.filePath(), path("strip.quorvane"));
    ASSERT_TRUE(session.save().isEmpty());
    EXPECT_FALSE(session.isModified());
}

TEST_F(ProjectSessionTest, UnsavedWorkIsKeptAsItChangesAndFoundAfterAKill) {
    const QString folder = path("recovery");
    {
        ProjectSession session(folder);
        addStrip(session);
        // The copy follows a moment after the change, and goes once the work is saved.
        EXPECT_TRUE(session.recoveryCopyPath().isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !session.recoveryCopyPath().isEmpty(); }, 5000));
        const quorvane::ProjectLoad kept = quorvane::readProjectFile(session.recoveryCopyPath());
        ASSERT_TRUE(kept.document) << kept.error.toStdString();
        EXPECT_EQ(kept.document->displayCount(), 1);
        // This program holds its copy: nothing is left behind while it runs.
        EXPECT_TRUE(RecoveryCopy::leftBehind(folder).empty());
        ASSERT_TRUE(session.saveAs(path("strip.quorvane")).isEmpty());
        EXPECT_TRUE(session.recoveryCopyPath().isEmpty());
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.quorvane")}, QDir::Files).isEmpty());
        session.document()->setElement(0, 3, true);
        session.writeRecoveryCopy();
        EXPECT_FALSE(session.recoveryCopyPath().isEmpty());
    }
    // A normal end removes the copy; work left behind by a logout stays for the next start.
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.quorvane")}, QDir::Files).isEmpty());
    {
        ProjectSession session(folder);
        addStrip(session);
        session.leaveWorkBehind();
    }
    ASSERT_EQ(RecoveryCopy::leftBehind(folder).size(), 1u);
    RecoveryCopy::discard(RecoveryCopy::leftBehind(folder).front());

    QProcess probe;
    probe.start(QStringLiteral(QUORVANE_RECOVERY_PROBE), {folder});
    ASSERT_TRUE(probe.waitForStarted());
    ASSERT_TRUE(probe.waitForReadyRead(30000)) << probe.readAllStandardError().toStdString();
    EXPECT_TRUE(RecoveryCopy::leftBehind(folder).empty()) << "the probe still runs";
    ::kill(static_cast<pid_t>(probe.processId()), SIGKILL);
    ASSERT_TRUE(probe.waitForFinished(10000));

    const std::vector<RecoveryCopy::LeftBehind> found = RecoveryCopy::leftBehind(folder);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found.front().originalPath.isEmpty());
    ProjectSession next(folder);
    ASSERT_TRUE(next.recover(found.front()));
    EXPECT_TRUE(next.isModified());
    EXPECT_TRUE(next.filePath().isEmpty());
    ASSERT_EQ(next.document()->displayCount(), 1);
    EXPECT_TRUE(next.document()->pattern(0).test(31));
    // The work moved into the new session's own copy; the old one is gone.
    EXPECT_FALSE(QFile::exists(found.front().copyPath));
    EXPECT_FALSE(next.recoveryCopyPath().isEmpty());
    EXPECT_TRUE(RecoveryCopy::leftBehind(folder).empty());
    // Discarded work leaves nothing to recover.
    next.discardChanges();
    EXPECT_TRUE(next.recoveryCopyPath().isEmpty());
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.quorvane")}, QDir::Files).isEmpty());
}

}  // namespace
