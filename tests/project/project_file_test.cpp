#include "project_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <string>

#include "code_sheet.h"
#include "project_commands.h"
#include "project_test_util.h"

namespace {

using quorvane::CodeExport;
using quorvane::CodeLanguage;

void expectSameDocument(const Document& a, const Document& b) {
    ASSERT_EQ(a.displayCount(), b.displayCount());
    for (int k = 0; k < a.displayCount(); ++k) {
        SCOPED_TRACE(a.display(k)->id.toStdString());
        const Document::Display& x = *a.display(k);
        const Document::Display& y = *b.display(k);
        EXPECT_EQ(x.id, y.id);
        EXPECT_TRUE(x.desc == y.desc);
        EXPECT_TRUE(x.pattern == y.pattern);
        EXPECT_TRUE(x.wiring == y.wiring);
        EXPECT_EQ(x.codeName, y.codeName);
        EXPECT_EQ(x.set.has_value(), y.set.has_value());
        if (x.set && y.set) {
            EXPECT_TRUE(*x.set == *y.set);
        }
    }
    EXPECT_TRUE(a.codeSheet() == b.codeSheet());
    EXPECT_EQ(a.codeExport(), b.codeExport());
    EXPECT_EQ(a.frameRate(), b.frameRate());
    EXPECT_EQ(a.notation(), b.notation());
}

TEST(ProjectFile, RoundTripKeepsEverythingAndTheSameBytes) {
    QTemporaryDir dir;
    const std::unique_ptr<Document> original = sampleDocument();
    original->setCodeExport(CodeExport::Sets);
    const QString path = dir.filePath(QStringLiteral("sample.quorvane"));
    ASSERT_EQ(quorvane::writeProjectFile(path, *original), QString());
    EXPECT_EQ(schemaProblems({path}), QByteArray());

    const quorvane::ProjectLoad load = quorvane::readProjectFile(path);
    ASSERT_TRUE(load.document) << load.error.toStdString();
    EXPECT_TRUE(load.warnings.isEmpty());
    expectSameDocument(*original, *load.document);
    EXPECT_EQ(quorvane::projectText(*load.document), fileBytes(path));
    // The 64-bit values survive exactly (a JSON number would pass through a double).
    EXPECT_EQ(load.document->storedText(load.document->indexOf(QStringLiteral("wide"))),
              "18446744073709551615, 9223372036854775809, 0");

    // Diffs well: each value list on one line, so one changed pattern changes one line.
    load.document->restorePattern(Document::kMatrix, "24, 60, 126, 255, 24, 24, 24, 2");
    const QList<QByteArray> before = fileBytes(path).split('\n');
    const QList<QByteArray> after = quorvane::projectText(*load.document).split('\n');
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (qsizetype k = 0; k < before.size(); ++k) {
        changed += before[k] != after[k] ? 1 : 0;
    }
    EXPECT_EQ(changed, 1);
}

TEST(ProjectFile, EmptyDocumentAndEveryLanguageValidate) {
    QTemporaryDir dir;
    QStringList files;
    Document empty;
    files << dir.filePath(QStringLiteral("empty.quorvane"));
    ASSERT_EQ(quorvane::writeProjectFile(files.last(), empty), QString());
    for (const CodeLanguage language : quorvane::kCodeLanguages) {
        const std::unique_ptr<Document> document = sampleDocument();
        document->setCodeLanguage(language);
        files << dir.filePath(QString::fromUtf8(quorvane::languageKey(language).data()));
        ASSERT_EQ(quorvane::writeProjectFile(files.last(), *document), QString());
        const quorvane::ProjectLoad load = quorvane::readProjectFile(files.last());
        ASSERT_TRUE(load.document) << load.error.toStdString();
        expectSameDocument(*document, *load.document);
    }
    EXPECT_EQ(schemaProblems(files), QByteArray());
}

TEST(ProjectFile, SchemaRefusesWhatTheReaderRefuses) {
    // The validator can fail: a module without a pattern and a wrong type.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.quorvane"));
    ASSERT_TRUE(writeBytes(path, R"({"format": "quorvane-project", "version": 1, "modules": [
        {"name": "a", "kind": "grid", "columns": "8", "rows": 8}]})"));
    const QByteArray problems = schemaProblems({path});
    EXPECT_TRUE(problems.contains("pattern")) << problems.toStdString();
    EXPECT_TRUE(problems.contains("columns")) << problems.toStdString();
}

TEST(ProjectFile, ModuleCodesJoinToTheDocumentsCode) {
    for (const CodeExport exported : {CodeExport::Patterns, CodeExport::Sets}) {
        for (const CodeLanguage language : quorvane::kCodeLanguages) {
            const std::unique_ptr<Document> document = sampleDocument();
            document->setCodeExport(exported);
            document->setCodeLanguage(language);
            std::string joined;
            const std::vector<ModuleCode> parts = moduleCodes(*document);
            ASSERT_EQ(static_cast<int>(parts.size()), document->displayCount());
            for (const ModuleCode& part : parts) {
                joined += joined.empty() ? "" : "\n";
                joined += part.code;
            }
            EXPECT_EQ(joined, document->code(exported))
                << quorvane::languageKey(language) << " " << quorvane::codeExportKey(exported);
        }
    }
}

struct BadFile {
    const char* what;
    QByteArray text;
    const char* message;  // part of the error
};

QByteArray project(const QByteArray& modules, const QByteArray& code = "{}") {
    return R"({"format": "quorvane-project", "version": 1, "code": )" + code + R"(, "modules": [)" +
           modules + "]}";
}

TEST(ProjectFile, BadFilesAreRefusedWithAReasonAndLeftAsTheyWere) {
    const QByteArray good = quorvane::projectText(*sampleDocument());
    const QByteArray grid64 = R"({"name": "big", "kind": "grid", "columns": 64, "rows": 64, )"
                              R"("pattern": "1, 2, 3"})";
    const BadFile cases[] = {
        {"empty", "", "not a valid JSON text"},
        {"truncated", good.left(good.size() / 2), "not a valid JSON text"},
        {"not JSON", "QVSET1|d1|0|", "not a valid JSON text"},
        {"not an object", "[1, 2]", "not a Quorvane project"},
        {"other JSON", R"({"name": "x"})", "not a Quorvane project"},
        {"deeply nested", QByteArray(100000, '['), "not a valid JSON text"},
        {"newer version", R"({"format": "quorvane-project", "version": 7, "modules": []})",
         "newer Quorvane (format version 7)"},
        {"version as text", R"({"format": "quorvane-project", "version": "1", "modules": []})",
         "\u201Cversion\u201D must be a whole number"},
        {"modules missing", R"({"format": "quorvane-project", "version": 1})",
         "\u201Cmodules\u201D is missing"},
        {"digits as text",
         project(R"({"name": "a", "kind": "segments", "segments": "seven", "digits": "4",)"
                 R"( "pattern": "0"})"),
         "module 1 (\u201Ca\u201D): \u201Cdigits\u201D must be a whole number from 1 to 16"},
        {"grid too large",
         project(R"({"name": "a", "kind": "grid", "columns": 65, "rows": 8, "pattern": "0"})"),
         "\u201Ccolumns\u201D must be a whole number from 1 to 64"},
        {"huge number",
         project(R"({"name": "a", "kind": "grid", "columns": 1e300, "rows": 8,)"
                 R"( "pattern": "0"})"),
         "\u201Ccolumns\u201D must be a whole number"},
        {"64 x 64 with a short pattern", project(grid64),
         "module 1 (\u201Cbig\u201D), pattern: 3 of 64 values; this module needs 64"},
        {"too many values",
         project(R"({"name": "a", "kind": "segments", "segments": "seven", "digits": 1,)"
                 R"( "pattern": "1, 2"})"),
         "more than 1 values"},
        {"value too wide",
         project(R"({"name": "a", "kind": "segments", "segments": "seven", "digits": 1,)"
                 R"( "pattern": "256"})"),
         "256 does not fit in 8 bits"},
        {"not a number",
         project(R"({"name": "a", "kind": "segments", "segments": "seven", "digits": 1,)"
                 R"( "pattern": "0x3F"})"),
         "\u201C0x3F\u201D is not a list of decimal numbers"},
        {"negative",
         project(R"({"name": "a", "kind": "grid", "columns": 2, "rows": 1,)"
                 R"( "pattern": "-1"})"),
         "is not a list of decimal numbers"},
        {"name not a C identifier",
         project(R"({"name": "a", "kind": "grid", "columns": 2, "rows": 1, "codeName": "int",)"
                 R"( "pattern": "1"})"),
         "code name \u201Cint\u201D"},
        {"name not a Python identifier",
         project(R"({"name": "a", "kind": "grid", "columns": 2, "rows": 1, "codeName": "lambda",)"
                 R"( "pattern": "1"})",
                 R"({"language": "python"})"),
         "code name \u201Clambda\u201D"},
        {"unknown language", project("", R"({"language": "cobol"})"),
         "unknown language \u201Ccobol\u201D"},
        {"wrong wiring",
         project(R"({"name": "a", "kind": "grid", "columns": 2, "rows": 1, "wiring": "builtin",)"
                 R"( "pattern": "1"})"),
         "\u201Cbuiltin\u201D is not a wiring of this module"},
        {"same name twice",
         project(R"({"name": "a", "kind": "grid", "columns": 2, "rows": 1, "pattern": "1"},)"
                 R"({"name": "a", "kind": "grid", "columns": 2, "rows": 1, "pattern": "1"})"),
         "module 2 (\u201Ca\u201D): There is a display"},
        {"set entry without values",
         project(R"({"name": "a", "kind": "grid", "columns": 2, "rows": 1, "pattern": "1",)"
                 R"( "set": [{"name": "x", "values": "1"}, {"name": "y"}]})"),
         "module 1 (\u201Ca\u201D), set entry 2: \u201Cvalues\u201D is missing"},
        {"set entry with a control character",
         project(R"({"name": "a", "kind": "grid", "columns": 2, "rows": 1, "pattern": "1",)"
                 R"( "set": [{"name": "x\u0007", "values": "1"}]})"),
         "set entry 1"},
        {"module as a number", project("3"), "module 1: must be an object"},
        {"delay of 0",
         project(R"({"name": "a", "kind": "grid", "columns": 2, "rows": 1, "pattern": "1",)"
                 R"( "set": [{"name": "x", "values": "1", "delay": 0}]})"),
         "set entry 1: \u201Cdelay\u201D must be a whole number from 1 to 65535"},
        {"delay as text",
         project(R"({"name": "a", "kind": "grid", "columns": 2, "rows": 1, "pattern": "1",)"
                 R"( "set": [{"name": "x", "values": "1", "delay": "100"}]})"),
         "\u201Cdelay\u201D must be a whole number"},
        {"delays not a flag", project("", R"({"delays": 1})"),
         "\u201Cdelays\u201D must be true or false"},
    };
    QTemporaryDir dir;
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.what);
        const QString path = dir.filePath(QStringLiteral("bad.quorvane"));
        ASSERT_TRUE(writeBytes(path, bad.text));
        const quorvane::ProjectLoad load = quorvane::readProjectFile(path);
        EXPECT_FALSE(load.document);
        EXPECT_TRUE(load.error.startsWith(path + QStringLiteral(": "))) << load.error.toStdString();
        EXPECT_TRUE(load.error.contains(QString::fromUtf8(bad.message)))
            << load.error.toStdString();
        EXPECT_EQ(fileBytes(path), bad.text);
    }
}

TEST(ProjectFile, FrameDelaysAndTheirExportAreKept) {
    QTemporaryDir dir;
    const std::unique_ptr<Document> original = sampleDocument();
    const int strip =
        *original->addDisplay("strip", *quorvane::DisplayDescription::grid(3, 1)).index;
    quorvane::PatternSet frames(original->display(strip)->desc);
    for (const std::uint64_t value : {1, 2, 4}) {
        frames.add(*quorvane::Pattern::fromValues(frames.desc(), std::vector{value}));
    }
    frames.setDelay(0, 40);
    frames.setDelay(2, 65535);
    ASSERT_TRUE(original->addSet(strip, frames));
    const QString plain = dir.filePath(QStringLiteral("plain.quorvane"));
    ASSERT_EQ(quorvane::writeProjectFile(plain, *original), QString());
    EXPECT_FALSE(fileBytes(plain).contains("\"delays\""));
    EXPECT_TRUE(fileBytes(plain).contains(R"({"name": "Pattern 1", "values": "1", "delay": 40},)"));
    EXPECT_TRUE(fileBytes(plain).contains(R"({"name": "Pattern 2", "values": "2"},)"));

    original->setFrameDelaysExported(true);
    original->setCodeExport(CodeExport::Sets);
    const QString path = dir.filePath(QStringLiteral("delays.quorvane"));
    ASSERT_EQ(quorvane::writeProjectFile(path, *original), QString());
    EXPECT_EQ(schemaProblems({plain, path}), QByteArray());
    const quorvane::ProjectLoad load = quorvane::readProjectFile(path);
    ASSERT_TRUE(load.document) << load.error.toStdString();
    expectSameDocument(*original, *load.document);
    EXPECT_TRUE(load.document->frameDelaysExported());
    EXPECT_EQ(quorvane::projectText(*load.document), fileBytes(path));
    // The delays array follows the frames; the frame without a delay takes the rate's (12 fps).
    EXPECT_NE(load.document->code(CodeExport::Sets)
                  .find("const uint8_t strip[3] PROGMEM = {\n    1,  // Pattern 1\n"
                        "    2,  // Pattern 2\n    4,  // Pattern 3\n};\n"
                        "const uint16_t strip_delays[3] PROGMEM = {\n    40,  // Pattern 1\n"
                        "    83,  // Pattern 2\n    65535,  // Pattern 3\n};\n"),
              std::string::npos)
        << load.document->code(CodeExport::Sets);
}

TEST(ProjectFile, UnknownKeysAreIgnoredWithAWarning) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extra.quorvane"));
    ASSERT_TRUE(writeBytes(
        path, project(R"({"name": "a", "kind": "grid", "columns": 2, "rows": 1, "pattern": "3",)"
                      R"( "colour": "red"})",
                      R"({"language": "rust", "indent": 4})")));
    const quorvane::ProjectLoad load = quorvane::readProjectFile(path);
    ASSERT_TRUE(load.document) << load.error.toStdString();
    EXPECT_EQ(load.document->storedText(0), "3");
    EXPECT_EQ(load.document->codeSheet().style.language, CodeLanguage::Rust);
    ASSERT_EQ(load.warnings.size(), 2);
    EXPECT_EQ(load.warnings[0],
              path + QStringLiteral(": code settings: unknown key \u201Cindent\u201D ignored"));
    EXPECT_EQ(load.warnings[1],
              path + QStringLiteral(
                         ": module 1 (\u201Ca\u201D): unknown key \u201Ccolour\u201D ignored"));
}

TEST(ProjectFile, HugeFilesAndNonFilesAreRefusedWithoutReadingThem) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.quorvane"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(100LL * 1024 * 1024));  // sparse: costs no disk
    }
    QElapsedTimer timer;
    timer.start();
    const quorvane::ProjectLoad huge = quorvane::readProjectFile(path);
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(huge.document);
    EXPECT_TRUE(huge.error.contains(QStringLiteral("104857600 bytes; a project is at most")))
        << huge.error.toStdString();

    for (const QString& other : {dir.path(), QStringLiteral("/dev/zero")}) {
        const quorvane::ProjectLoad load = quorvane::readProjectFile(other);
        EXPECT_FALSE(load.document);
        EXPECT_EQ(load.error, other + QStringLiteral(": not a regular file"));
    }
    EXPECT_EQ(quorvane::readProjectFile(dir.filePath(QStringLiteral("none"))).error,
              dir.filePath(QStringLiteral("none")) + QStringLiteral(": no such file"));
}

TEST(ProjectFile, NeverWritesOverANewerFormatOrThroughAFailure) {
    QTemporaryDir dir;
    const QString newer = dir.filePath(QStringLiteral("newer.quorvane"));
    const QByteArray text = R"({"format": "quorvane-project", "version": 2, "modules": []})";
    ASSERT_TRUE(writeBytes(newer, text));
    const QString problem = quorvane::writeProjectFile(newer, *sampleDocument());
    EXPECT_TRUE(problem.contains(QStringLiteral("newer Quorvane (format version 2)")))
        << problem.toStdString();
    EXPECT_EQ(fileBytes(newer), text);

    // A file in a folder that does not exist: a message, nothing written.
    const QString nowhere = dir.filePath(QStringLiteral("missing/p.quorvane"));
    EXPECT_TRUE(quorvane::writeProjectFile(nowhere, Document()).startsWith(nowhere + ": "));
    EXPECT_FALSE(QFile::exists(nowhere));
    // An older project of this format is simply replaced.
    const QString older = dir.filePath(QStringLiteral("older.quorvane"));
    ASSERT_EQ(quorvane::writeProjectFile(older, Document()), QString());
    ASSERT_EQ(quorvane::writeProjectFile(older, *sampleDocument()), QString());
    EXPECT_EQ(fileBytes(older), quorvane::projectText(*sampleDocument()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no temporary files left
}

}  // namespace
