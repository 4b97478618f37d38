#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include "project_commands.h"
#include "project_file.h"
#include "project_test_util.h"

namespace {

class ProjectCommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkpath(home()));
        project_ = dir_.filePath(QStringLiteral("sample.quorvane"));
        ASSERT_EQ(quorvane::writeProjectFile(project_, *sampleDocument()), QString());
        ASSERT_EQ(schemaProblems({project_}), QByteArray());
    }
    void TearDown() override {
        // The commands never touch the preferences (nor make their folder).
        EXPECT_TRUE(QDir(home()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
    QString home() const { return dir_.filePath(QStringLiteral("home")); }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    ProgramRun quorvane(const QStringList& arguments) const {
        return runProgram(QStringLiteral(QUORVANE_PROGRAM), arguments, headlessEnvironment(home()),
                          dir_.path());
    }
    ProgramRun tool(const QString& program, const QStringList& arguments) const {
        return runProgram(program, arguments, QProcessEnvironment::systemEnvironment(),
                          dir_.path());
    }

    QTemporaryDir dir_;
    QString project_;
};

TEST_F(ProjectCommandLine, ExportCompilesAndHoldsTheValues) {
    const ProgramRun exported = quorvane(
        {QStringLiteral("export"), project_, QStringLiteral("--output"), path("values.h")});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out, QByteArray());
    // Standard output gives the same text.
    const ProgramRun shown = quorvane({QStringLiteral("export"), project_});
    ASSERT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, fileBytes(path("values.h")));
    EXPECT_EQ(shown.out.toStdString(), sampleDocument()->code(sampleDocument()->codeExport()));

    // PROGMEM is on in the sample: an empty define stands in for avr/pgmspace.h.
    ASSERT_TRUE(writeBytes(path("print.c"), R"(#include <stdint.h>
#include <stdio.h>
#define PROGMEM
#include "values.h"
int main(void) {
    printf("%u %u %u\n", (unsigned)digit_one, (unsigned)fifteen_segment, (unsigned)clock_digits[1]);
    printf("%llu %llu %u %u\n", (unsigned long long)wide[0], (unsigned long long)wide[1],
           (unsigned)tall[0], (unsigned)matrix_columns[0]);
    return 0;
}
)"));
    const QStringList warnings{QStringLiteral("-Wall"), QStringLiteral("-Wextra"),
                               QStringLiteral("-Werror")};
    ProgramRun compiled =
        tool(QStringLiteral("gcc"),
             warnings + QStringList{QStringLiteral("print.c"), QStringLiteral("-o"),
                                    QStringLiteral("print")});
    ASSERT_EQ(compiled.status, 0) << compiled.err.toStdString();
    const ProgramRun printed = tool(path("print"), {});
    // 91 reversed and active low: 91 = 0b01011011 -> 0b11011010 -> inverted 0b00100101.
    // The 5 x 7 grid by columns, MSB top: column 0 is lit in rows 4-6 -> 0b0000111.
    // The matrix by columns from the right, MSB bottom: column 7 is lit in rows 3 and 7 ->
    // 0b10001000, active low 0b01110111.
    EXPECT_EQ(printed.out.toStdString(),
              "37 32767 91\n18446744073709551615 9223372036854775809 7 119\n");

    compiled = tool(QStringLiteral("g++"),
                    warnings + QStringList{QStringLiteral("-x"), QStringLiteral("c++"),
                                           QStringLiteral("-c"), QStringLiteral("print.c"),
                                           QStringLiteral("-o"), QStringLiteral("print.o")});
    EXPECT_EQ(compiled.status, 0) << compiled.err.toStdString();
}

TEST_F(ProjectCommandLine, PythonExportRunsWithTheValues) {
    const ProgramRun exported =
        quorvane({QStringLiteral("export"), project_, QStringLiteral("--language"),
                  QStringLiteral("python"), QStringLiteral("-o"), path("values.py")});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    const ProgramRun printed =
        tool(QStringLiteral("python3"),
             {QStringLiteral("-c"), QStringLiteral("import values as v; print(v.digit_one, "
                                                   "v.clock_digits, v.wide[0], v.tall)")});
    ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
    EXPECT_EQ(printed.out.toStdString(),
              "37 [6, 91, 79, 102] 18446744073709551615 [7, 10, 18, 34, 67]\n");
}

TEST_F(ProjectCommandLine, ModulesAskedForOnly) {
    const ProgramRun run =
        quorvane({QStringLiteral("export"), project_, QStringLiteral("--module"),
                  QStringLiteral("tall"), QStringLiteral("-m"), QStringLiteral("clock"),
                  QStringLiteral("--language"), QStringLiteral("cpp")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // In the project's order, each as the whole export writes it.
    const std::vector<ModuleCode> parts = moduleCodes(*sampleDocument());
    EXPECT_EQ(run.out.toStdString(), parts[3].code + "\n" + parts[5].code);
}

TEST_F(ProjectCommandLine, CheckNamesTheModuleThatChangedAndPassesAfterExport) {
    const QStringList exportArgs{QStringLiteral("export"), project_, QStringLiteral("-o"),
                                 path("values.h")};
    const QStringList checkArgs{QStringLiteral("check"), project_, QStringLiteral("--output"),
                                path("values.h")};
    ProgramRun run = quorvane(checkArgs);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("values.h: no such file")) << run.err.toStdString();
    ASSERT_EQ(quorvane(exportArgs).status, 0);
    run = quorvane(checkArgs);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QByteArray());

    const std::unique_ptr<Document> changed = sampleDocument();
    changed->restorePattern(changed->indexOf(QStringLiteral("clock")), "6, 91, 79, 103");
    ASSERT_EQ(quorvane::writeProjectFile(project_, *changed), QString());
    run = quorvane(checkArgs);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvane: " + path("values.h").toUtf8() +
                           ": module \u201Cclock\u201D differs from what export would write\n");
    // A check of the other modules only still passes.
    run = quorvane(checkArgs + QStringList{QStringLiteral("-m"), QStringLiteral("tall")});
    EXPECT_EQ(run.status, 1);  // the file holds all modules, so it is not tall's code alone
    ASSERT_EQ(quorvane(exportArgs).status, 0);
    EXPECT_EQ(quorvane(checkArgs).status, 0);
}

TEST_F(ProjectCommandLine, ListShowsKindAndSize) {
    const ProgramRun run = quorvane({QStringLiteral("list"), project_});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out,
              "d1\tseven-segment\t1 digit\nd2\tfifteen-segment\t1 digit\nmt\tgrid\t8 x 8\n"
              "clock\tseven-segment\t4 digits\nwide\tgrid\t64 x 3\ntall\tgrid\t5 x 7\n");
}

TEST_F(ProjectCommandLine, ErrorsGoToStandardErrorWithTheirStatus) {
    ASSERT_TRUE(writeBytes(path("broken.quorvane"), R"({"format": "quorvane-project", "ver)"));
    ASSERT_TRUE(writeBytes(path("pythonname.quorvane"),
                           R"({"format": "quorvane-project", "version": 1, "modules": [)"
                           R"({"name": "a", "kind": "grid", "columns": 2, "rows": 1,)"
                           R"( "codeName": "def", "pattern": "1"}]})"));
    const QByteArray brokenBefore = fileBytes(path("broken.quorvane"));
    struct Case {
        QStringList arguments;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {{QStringLiteral("export")}, 2, "quorvane export: No project file given."},
        {{QStringLiteral("list"), project_, QStringLiteral("--output"), path("x")},
         2,
         "Unknown option 'output'."},
        {{QStringLiteral("export"), project_, project_}, 2, "Unexpected argument"},
        {{QStringLiteral("export"), project_, QStringLiteral("--language"),
          QStringLiteral("cobol")},
         2,
         "Unknown language 'cobol'."},
        {{QStringLiteral("check"), project_}, 2, "check needs --output FILE."},
        {{QStringLiteral("export"), project_, QStringLiteral("-m"), QStringLiteral("nope")},
         2,
         "there is no module \u201Cnope\u201D"},
        {{QStringLiteral("export"), path("broken.quorvane")},
         1,
         "broken.quorvane: not a valid JSON"},
        {{QStringLiteral("list"), path("none.quorvane")}, 1, "none.quorvane: no such file"},
        // Valid in C, but a keyword in Python: the firmware would miss the array.
        {{QStringLiteral("export"), path("pythonname.quorvane"), QStringLiteral("-l"),
          QStringLiteral("python")},
         1,
         "module \u201Ca\u201D: code name \u201Cdef\u201D in Python"},
        {{QStringLiteral("export"), project_, QStringLiteral("-o"), path("no/such/dir.h")},
         1,
         "no/such/dir.h: "},
        // The project itself as the output would destroy it.
        {{QStringLiteral("export"), project_, QStringLiteral("-o"), project_},
         2,
         "is the project itself"},
    };
    const QByteArray projectBefore = fileBytes(project_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ProgramRun run = quorvane(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, QByteArray());
        EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
    }
    EXPECT_EQ(fileBytes(project_), projectBefore);
    EXPECT_EQ(fileBytes(path("broken.quorvane")), brokenBefore);

    const ProgramRun help = quorvane({QStringLiteral("export"), QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: quorvane export [options] PROJECT\n"))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--module <NAME>"));
    const ProgramRun mainHelp = quorvane({QStringLiteral("--help")});
    EXPECT_TRUE(mainHelp.out.contains("  check PROJECT --output FILE"))
        << mainHelp.out.toStdString();
}

TEST(ProjectSave, AKillDuringASaveLeavesTheOldOrTheNewFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.quorvane"));
    int killedWhileSaving = 0;
    for (const int delayMs : {0, 7, 23, 41, 90, 150}) {
        SCOPED_TRACE(delayMs);
        QProcess probe;
        probe.start(QStringLiteral(QUORVANE_SAVE_PROBE), {path});
        ASSERT_TRUE(probe.waitForStarted());
        // After the first complete save, so that there is an old file to keep.
        ASSERT_TRUE(probe.waitForReadyRead(60000)) << probe.readAllStandardError().toStdString();
        QThread::msleep(static_cast<unsigned long>(delayMs));
        ::kill(static_cast<pid_t>(probe.processId()), SIGKILL);
        ASSERT_TRUE(probe.waitForFinished(10000));
        killedWhileSaving += probe.exitStatus() == QProcess::CrashExit ? 1 : 0;
        const quorvane::ProjectLoad load = quorvane::readProjectFile(path);
        ASSERT_TRUE(load.document) << load.error.toStdString();
        EXPECT_EQ(load.document->displayCount(), 400);
    }
    EXPECT_EQ(killedWhileSaving, 6);
    // QSaveFile's temporary files of the killed saves may stay; the project is never one.
    EXPECT_TRUE(QFile::exists(path));
}

}  // namespace
