#include "document_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "builtin_sets.h"
#include "code_text.h"
#include "document.h"
#include "module_description.h"
#include "preferences.h"

namespace {

class DocumentStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The automatic save runs from an event loop.
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "document_tests";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
        ASSERT_TRUE(data.isValid());
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        prefs = std::make_unique<classPreferences>(
            QStringLiteral("Tandrel"), QStringLiteral("Quorvane"),
            [this](const QString& text) { messages << text; });
    }

    // A document of the window's displays opened from the file.
    void open() {
        document = std::make_unique<Document>();
        document->addWindowDisplays();
        store = std::make_unique<DocumentStore>(*document, prefs.get());
        store->open();
    }

    QString stored(const char* key) const {
        return prefs->getStringValue(QString::fromLatin1(key), QStringLiteral("(none)"));
    }

    // Runs a statement on the file through a connection of its own, as another program would.
    void onTheFile(const char* statement) const {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(prefs->filePath().toUtf8().constData(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, statement, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(other);
        sqlite3_close(other);
    }

    QTemporaryDir data;
    QStringList messages;
    std::unique_ptr<classPreferences> prefs;
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentStore> store;
};

TEST_F(DocumentStoreTest, OpeningReadsTheFileAndWritesNothing) {
    prefs->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("91"));
    prefs->setStringValue(QStringLiteral("mtBitmask"), QStringLiteral("garbage"));
    prefs->setStringValue(QStringLiteral("d2Wiring"), QStringLiteral("reversed active-low"));
    prefs->setStringValue(QStringLiteral("mtWiring"), QStringLiteral("sideways"));
    // A single digit has no digit order: a text that names one is not its wiring.
    prefs->setStringValue(QStringLiteral("d1Wiring"), QStringLiteral("reversed right-digit-first"));
    prefs->setStringValue(QStringLiteral("bmFormat"), QStringLiteral("2.9"));
    QSignalSpy written(prefs.get(), &classPreferences::PreferencesChanged);
    open();
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(document->storedText(Document::kDigit1), "91");
    EXPECT_EQ(document->pattern(Document::kMatrix).count(), 0) << "an unreadable text: dark";
    EXPECT_EQ(*document->wiring(Document::kDigit2),
              quorvane::DisplayWiring(
                  quorvane::SegmentWiring::reversed(quorvane::SegmentSet::Fifteen, true)));
    EXPECT_EQ(*document->wiring(Document::kMatrix),
              quorvane::DisplayWiring(quorvane::MatrixWiring{}));
    EXPECT_EQ(
        *document->wiring(Document::kDigit1),
        quorvane::DisplayWiring(quorvane::SegmentWiring::builtIn(quorvane::SegmentSet::Seven)));
    EXPECT_EQ(document->notation(), quorvane::Notation::Dec);
    EXPECT_TRUE(document->history().undoCount() == 0) << "what was read is no step";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DocumentStoreTest, TheAutomaticSaveWritesOnlyThePatternsThatChangedHere) {
    prefs->setStringValue(QStringLiteral("d2Bitmask"), QStringLiteral("5"));
    open();
    // Another window saves the matrix meanwhile; this one changes digit 1 only.
    prefs->setStringValue(QStringLiteral("mtBitmask"), QStringLiteral("1, 1, 1, 1, 1, 1, 1, 1"));
    prefs->setStringValue(QStringLiteral("d2Bitmask"), QStringLiteral("7"));
    document->press(Document::kDigit1, 0);
    QSignalSpy written(prefs.get(), &classPreferences::PreferencesChanged);
    ASSERT_TRUE(written.wait(DocumentStore::kAutosaveDelayMs * 4));
    EXPECT_EQ(written.count(), 1) << "one transaction";
    EXPECT_EQ(stored("d1Bitmask"), QStringLiteral("1"));
    EXPECT_EQ(stored("d2Bitmask"), QStringLiteral("7"));
    EXPECT_EQ(stored("mtBitmask"), QStringLiteral("1, 1, 1, 1, 1, 1, 1, 1"));
    EXPECT_TRUE(store->saveChangedPatterns());
    EXPECT_EQ(written.count(), 1) << "nothing changed since";

    // The close also writes the keys the file lacks, with what this document holds.
    prefs->deleteValue(QStringLiteral("mtBitmask"));
    store->saveAtClose();
    EXPECT_EQ(stored("mtBitmask"), QStringLiteral("0, 0, 0, 0, 0, 0, 0, 0"));
    EXPECT_EQ(stored("d2Bitmask"), QStringLiteral("7"));
}

// Keys follow the displays' ids: a display that comes before the others, moves or goes never
// has its work written under another display's key.
TEST_F(DocumentStoreTest, DisplaysThatComeMoveOrGoKeepTheirOwnKeys) {
    open();
    const quorvane::ModuleDescription clock =
        *quorvane::ModuleDescription::segmentDigits("clock", quorvane::SegmentSet::Seven, 4).module;
    ASSERT_EQ(document->addModule(clock, 0).index, 0);
    EXPECT_EQ(stored("clockWiring"), QStringLiteral("builtin"));
    EXPECT_TRUE(stored("clockSet").startsWith(QStringLiteral("QVSET1|s7x4|0|")));
    document->press(1, 0);  // d1, now second
    document->setNumbers(0, {1, 2, 3, 4});
    ASSERT_TRUE(document->moveDisplay(0, 3));
    document->press(0, 1);  // d1, first again
    ASSERT_TRUE(store->saveChangedPatterns());
    EXPECT_EQ(stored("d1Bitmask"), QStringLiteral("3"));
    EXPECT_EQ(stored("clockBitmask"), QStringLiteral("1, 2, 3, 4"));
    EXPECT_EQ(stored("mtBitmask"), QStringLiteral("(none)"));

    ASSERT_TRUE(document->removeDisplay(3));
    document->press(Document::kMatrix, 0);
    store->saveAtClose();
    EXPECT_EQ(stored("mtBitmask"), QStringLiteral("128, 0, 0, 0, 0, 0, 0, 0"));
    EXPECT_EQ(stored("clockBitmask"), QStringLiteral("1, 2, 3, 4")) << "a removed display's "
                                                                       "rows stay as they were";
}

TEST_F(DocumentStoreTest, WiringsAndTheNotationAreWrittenAsTheyChange) {
    open();
    quorvane::MatrixWiring columns;
    columns.lines = quorvane::MatrixLines::Columns;
    columns.activeLow = true;
    document->setWiring(Document::kMatrix, columns);
    EXPECT_EQ(stored("mtWiring"), QStringLiteral("columns msb-top left-to-right active-low"));
    document->setNotation(quorvane::Notation::Hex);
    EXPECT_EQ(stored("bmFormat"), QStringLiteral("1"));
    EXPECT_EQ(stored("d1Wiring"), QStringLiteral("(none)"));
    open();
    EXPECT_EQ(*document->wiring(Document::kMatrix), quorvane::DisplayWiring(columns));
    EXPECT_EQ(document->notation(), quorvane::Notation::Hex);
}

// A damaged stored set loads nothing and is named once; its text is not lost: the next write
// of that set keeps it aside, also when the first attempt fails, and only once.
TEST_F(DocumentStoreTest, AnUnreadableSetIsLeftOutAndKeptAsideWhenItIsNextWritten) {
    const quorvane::PatternSet digits = quorvane::builtinDigit1Set();
    const QString digitsText = QString::fromStdString(quorvane::encodePatternSet(digits));
    prefs->setStringValue(QStringLiteral("d1Set"), digitsText);
    prefs->setStringValue(QStringLiteral("mtSet"), QStringLiteral("QVSET1|mt|3|80:a|"));
    QSignalSpy written(prefs.get(), &classPreferences::PreferencesChanged);
    open();
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(*document->set(Document::kDigit1), digits);
    EXPECT_TRUE(document->set(Document::kMatrix)->empty());
    EXPECT_TRUE(document->set(Document::kDigit2)->empty()) << "no row: the empty set";
    EXPECT_TRUE(document->setLoadProblem().contains(QStringLiteral("matrix set")))
        << document->setLoadProblem().toStdString();
    EXPECT_FALSE(document->setLoadProblem().contains(QStringLiteral("seven-segment")));

    // The first write fails: the set and the kept-aside text wait for the next one.
    onTheFile(
        "CREATE TRIGGER refuse BEFORE INSERT ON tblPreferences WHEN NEW.key='MTSETUNREADABLE' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QSignalSpy problems(store.get(), &DocumentStore::problem);
    quorvane::PatternSet frames(quorvane::DisplayDescription::matrix8x8());
    ASSERT_TRUE(frames.add(quorvane::Pattern(quorvane::DisplayDescription::matrix8x8()), "blank"));
    ASSERT_TRUE(document->setSet(Document::kMatrix, frames));
    ASSERT_EQ(problems.count(), 1);
    EXPECT_TRUE(problems.at(0).at(0).toString().startsWith(
        QStringLiteral("The matrix set could not be saved: ")));
    EXPECT_EQ(stored("mtSet"), QStringLiteral("QVSET1|mt|3|80:a|"));
    EXPECT_EQ(stored("mtSetUnreadable"), QStringLiteral("(none)"));

    onTheFile("DROP TRIGGER refuse");
    frames.rename(0, "dark");
    ASSERT_TRUE(document->setSet(Document::kMatrix, frames));
    EXPECT_EQ(stored("mtSetUnreadable"), QStringLiteral("QVSET1|mt|3|80:a|"));
    EXPECT_EQ(stored("mtSet"), QString::fromStdString(quorvane::encodePatternSet(frames)));
    EXPECT_EQ(stored("d1Set"), digitsText) << "only the changed set is written";
    EXPECT_EQ(document->unreadableSet(Document::kMatrix), nullptr);

    // Kept aside once: a later write leaves what the user may have made of it since.
    prefs->setStringValue(QStringLiteral("mtSetUnreadable"), QStringLiteral("mended by hand"));
    frames.rename(0, "off");
    ASSERT_TRUE(document->setSet(Document::kMatrix, frames));
    EXPECT_EQ(stored("mtSetUnreadable"), QStringLiteral("mended by hand"));
}

// The code settings, the frame rate and the side page: read with their fallbacks for texts that
// do not parse, written key by key as they change, and back after reopening.
TEST_F(DocumentStoreTest, CodeSettingsFrameRateAndSidePageAreWrittenOnlyAsTheyChange) {
    prefs->setStringValue(QStringLiteral("codeLanguage"), QStringLiteral("cobol"));
    prefs->setStringValue(QStringLiteral("codeProgmem"), QStringLiteral("yes please"));
    prefs->setStringValue(QStringLiteral("codeNameD2"), QStringLiteral("x\ny"));
    prefs->setStringValue(QStringLiteral("setFrameRate"), QStringLiteral("99"));
    prefs->setStringValue(QStringLiteral("sidePage"), QStringLiteral("SetPanel"));
    QSignalSpy written(prefs.get(), &classPreferences::PreferencesChanged);
    open();
    EXPECT_EQ(written.count(), 0);
    const quorvane::CodeSheet defaults;
    EXPECT_EQ(document->codeSheet().style.language, defaults.style.language);
    EXPECT_FALSE(document->codeSheet().style.progmem);
    EXPECT_EQ(document->codeSheet().names, defaults.names);
    EXPECT_EQ(document->frameRate(), Document::kDefaultFrameRate);
    EXPECT_EQ(document->sidePage(), QStringLiteral("SetPanel"));

    document->setProgmem(true);
    EXPECT_EQ(stored("codeProgmem"), QStringLiteral("1"));
    EXPECT_EQ(stored("codeLanguage"), QStringLiteral("cobol")) << "an unchanged key is left";
    EXPECT_EQ(stored("codeExport"), QStringLiteral("(none)"));
    ASSERT_TRUE(document->setCodeName(Document::kMatrix, "frames"));
    document->setCodeLanguage(quorvane::CodeLanguage::Rust);
    document->setCodeExport(quorvane::CodeExport::Sets);
    EXPECT_EQ(stored("codeNameMt"), QStringLiteral("frames"));
    EXPECT_EQ(stored("codeLanguage"), QStringLiteral("rust"));
    EXPECT_EQ(stored("codeExport"), QStringLiteral("sets"));
    EXPECT_EQ(stored("codeNameD1"), QStringLiteral("(none)"));
    document->setFrameRate(12);
    document->setFrameRate(0);
    EXPECT_EQ(stored("setFrameRate"), QStringLiteral("12"));
    document->setSidePage(QStringLiteral("codePanel"));
    EXPECT_EQ(stored("sidePage"), QStringLiteral("codePanel"));
    const int writes = written.count();
    document->setProgmem(true);
    document->setSidePage(QStringLiteral("codePanel"));
    EXPECT_EQ(written.count(), writes) << "no change, no write";

    open();
    EXPECT_TRUE(document->codeSheet().style.progmem);
    EXPECT_EQ(document->codeSheet().style.language, quorvane::CodeLanguage::Rust);
    EXPECT_EQ(document->codeExport(), quorvane::CodeExport::Sets);
    EXPECT_EQ(document->codeSheet().names[2], "frames");
    EXPECT_EQ(document->frameRate(), 12);
    EXPECT_EQ(document->sidePage(), QStringLiteral("codePanel"));
}

// A matrix set from entry names, each entry lighting the row its position gives.
quorvane::PatternSet frameSet(const std::vector<std::string>& names) {
    const auto matrix = quorvane::DisplayDescription::matrix8x8();
    quorvane::PatternSet set(matrix);
    for (const std::string& name : names) {
        quorvane::Pattern pattern(matrix);
        pattern.set(matrix.element(0, static_cast<int>(set.size() % 8)));
        pattern.set(matrix.element(static_cast<int>(name.size() % 8), 7));
        set.add(pattern, name);
    }
    return set;
}

std::vector<std::string> entryNames(const quorvane::PatternSet* set) {
    std::vector<std::string> names;
    for (const auto& entry : set->entries()) {
        names.push_back(entry.name);
    }
    return names;
}

// Every setting goes through one save: a failure stands (and says which work) until a later
// save writes it, is tried again with the next change of any kind, and the close says what is
// still unsaved.
TEST_F(DocumentStoreTest, AFailedSaveStandsUntilALaterChangeWritesIt) {
    open();
    QSignalSpy problems(store.get(), &DocumentStore::problem);
    QSignalSpy mended(store.get(), &DocumentStore::problemMended);
    onTheFile(
        "CREATE TRIGGER refuse BEFORE INSERT ON tblPreferences WHEN NEW.key='MTSET' BEGIN "
        "SELECT RAISE(ABORT, 'refused'); END");
    ASSERT_TRUE(document->setSet(Document::kMatrix, frameSet({"one"})));
    ASSERT_EQ(problems.count(), 1);
    EXPECT_EQ(store->saveProblem().toStdString(),
              "The matrix set could not be saved: refused\n" + prefs->filePath().toStdString());

    // The next change takes the set along, and fails with it: all or nothing.
    document->setNotation(quorvane::Notation::Hex);
    ASSERT_EQ(problems.count(), 2);
    EXPECT_TRUE(store->saveProblem().startsWith(
        QStringLiteral("The notation and the matrix set could not be saved: refused")))
        << store->saveProblem().toStdString();
    document->press(Document::kDigit1, 0);
    EXPECT_FALSE(store->saveChangedPatterns());
    EXPECT_TRUE(store->saveProblem().startsWith(
        QStringLiteral("The notation, the patterns and the matrix set could not be saved")))
        << store->saveProblem().toStdString();
    EXPECT_EQ(stored("mtSet"), QStringLiteral("(none)"));
    EXPECT_EQ(mended.count(), 0);

    // Mended: the next change of anything writes it all.
    onTheFile("DROP TRIGGER refuse");
    document->setFrameRate(9);
    EXPECT_EQ(mended.count(), 1);
    EXPECT_TRUE(store->saveProblem().isEmpty());
    EXPECT_EQ(stored("mtSet"),
              QString::fromStdString(quorvane::encodePatternSet(frameSet({"one"}))));
    EXPECT_EQ(stored("bmFormat"), QStringLiteral("1"));
    EXPECT_EQ(stored("d1Bitmask"), QStringLiteral("1"));
    EXPECT_EQ(stored("setFrameRate"), QStringLiteral("9"));

    // The close says which work it could not write.
    for (const char* event : {"INSERT", "UPDATE"}) {
        onTheFile((std::string("CREATE TRIGGER full") + event + " BEFORE " + event +
                   " ON tblPreferences BEGIN SELECT RAISE(ABORT, 'full'); END")
                      .c_str());
    }
    quorvane::MatrixWiring columns;
    columns.lines = quorvane::MatrixLines::Columns;
    document->setWiring(Document::kMatrix, columns);
    document->press(Document::kDigit1, 0);
    EXPECT_EQ(store->saveAtClose().toStdString(),
              "The patterns and the matrix wiring could not be saved: full\n" +
                  prefs->filePath().toStdString());
    EXPECT_TRUE(messages.isEmpty()) << "the store itself shows no message box";
}

// The file, or its folder, removed while the window runs: the next save makes it again with
// the whole state, not only the change that was due.
TEST_F(DocumentStoreTest, AFileRemovedWhileRunningComesBackWhole) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder removed" : "file removed");
        open();
        document->setNotation(quorvane::Notation::Dec);
        quorvane::MatrixWiring columns;
        columns.lines = quorvane::MatrixLines::Columns;
        document->setWiring(Document::kMatrix, columns);
        ASSERT_TRUE(document->setSet(Document::kMatrix, frameSet({"a", "b"})));
        document->setSidePage(QStringLiteral("SetPanel"));
        ASSERT_TRUE(document->setCodeName(Document::kDigit1, "digits"));
        const QString path = prefs->filePath();
        ASSERT_TRUE(folder ? QDir(QFileInfo(path).path()).removeRecursively()
                           : QFile::remove(path));

        document->press(Document::kMatrix, 0);
        ASSERT_TRUE(store->saveChangedPatterns());
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_EQ(stored("bmFormat"), QStringLiteral("2"));
        EXPECT_EQ(stored("mtWiring"), QStringLiteral("columns msb-top left-to-right"));
        EXPECT_EQ(stored("mtSet"),
                  QString::fromStdString(quorvane::encodePatternSet(frameSet({"a", "b"}))));
        EXPECT_EQ(stored("sidePage"), QStringLiteral("SetPanel"));
        EXPECT_EQ(stored("codeNameD1"), QStringLiteral("digits"));
        EXPECT_EQ(stored("mtBitmask").toStdString(), document->storedText(Document::kMatrix));
        EXPECT_EQ(stored("d2Bitmask"), QStringLiteral("0"));
        EXPECT_TRUE(messages.isEmpty());
    }
}

// Two windows (two connections) on one file: each reads what the other changed before it
// writes, so both windows' entries of one set survive and both windows show them; another
// window's wiring and code settings come into this one, and where both changed one setting
// the later edit wins.
TEST_F(DocumentStoreTest, TwoWindowsOnOneSetKeepBothWindowsEntries) {
    prefs->setStringValue(QStringLiteral("mtSet"),
                          QString::fromStdString(quorvane::encodePatternSet(frameSet({"base"}))));
    open();
    classPreferences otherPrefs(QStringLiteral("Tandrel"), QStringLiteral("Quorvane"),
                                [this](const QString& text) { messages << text; });
    Document other;
    other.addWindowDisplays();
    DocumentStore otherStore(other, &otherPrefs);
    otherStore.open();

    ASSERT_TRUE(document->setSet(Document::kMatrix, frameSet({"base", "mine"})));
    ASSERT_TRUE(other.setSet(Document::kMatrix, frameSet({"base", "theirs"})));
    EXPECT_EQ(entryNames(other.set(Document::kMatrix)),
              (std::vector<std::string>{"base", "mine", "theirs"}));
    EXPECT_EQ(stored("mtSet"),
              QString::fromStdString(quorvane::encodePatternSet(*other.set(Document::kMatrix))));
    // This window removes an entry: the other window's one stays.
    quorvane::PatternSet fewer = *document->set(Document::kMatrix);
    ASSERT_TRUE(fewer.remove(0));
    ASSERT_TRUE(document->setSet(Document::kMatrix, fewer));
    EXPECT_EQ(entryNames(document->set(Document::kMatrix)),
              (std::vector<std::string>{"mine", "theirs"}));
    EXPECT_EQ(entryNames(other.set(Document::kMatrix)),
              (std::vector<std::string>{"base", "mine", "theirs"}))
        << "a window reads the other's change when it writes its own";

    // Wirings and code settings: the other window's come in when this one writes.
    quorvane::MatrixWiring columns;
    columns.lines = quorvane::MatrixLines::Columns;
    other.setWiring(Document::kMatrix, columns);
    other.setCodeLanguage(quorvane::CodeLanguage::Rust);
    document->setProgmem(true);
    EXPECT_EQ(*document->wiring(Document::kMatrix), quorvane::DisplayWiring(columns));
    EXPECT_EQ(document->codeSheet().style.language, quorvane::CodeLanguage::Rust);
    EXPECT_EQ(stored("mtWiring"), QStringLiteral("columns msb-top left-to-right"));
    EXPECT_EQ(stored("codeProgmem"), QStringLiteral("1"));
    // Both change one wiring: the later edit wins.
    quorvane::MatrixWiring low;
    low.activeLow = true;
    document->setWiring(Document::kMatrix, low);
    other.setWiring(Document::kMatrix, quorvane::MatrixWiring{});
    EXPECT_EQ(stored("mtWiring").toStdString(), quorvane::wiringText(quorvane::MatrixWiring{}));
    EXPECT_TRUE(messages.isEmpty());
}

// A damaged stored value (a binary set, an array name of ten megabytes) is read no further
// than its limit, and kept aside with its exact bytes when the setting is next written; a
// second damage does not take the first copy's place.
TEST_F(DocumentStoreTest, DamagedValuesAreKeptAsideWithTheirOriginalBytes) {
    auto putBlob = [this](const char* key, const QByteArray& bytes) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(prefs->filePath().toUtf8().constData(), &other), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, "INSERT INTO tblPreferences (key,value) VALUES (?,?)", -1, &s,
                           nullptr);
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_blob(s, 2, bytes.constData(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        sqlite3_close(other);
    };
    auto blobOf = [this](const char* key) {
        sqlite3* other = nullptr;
        sqlite3_open(prefs->filePath().toUtf8().constData(), &other);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, "SELECT typeof(value), value FROM tblPreferences WHERE key=?", -1,
                           &s, nullptr);
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        QByteArray bytes("(none)");
        if (sqlite3_step(s) == SQLITE_ROW) {
            bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + ":" +
                    QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 1)),
                               sqlite3_column_bytes(s, 1));
        }
        sqlite3_finalize(s);
        sqlite3_close(other);
        return bytes;
    };
    const QByteArray binary("QVSET1|mt|1|\xFF\x00\xC3(", 17);
    putBlob("MTSET", binary);
    const std::string longName = std::string(300, 'n') + std::string(10'000'000, 'x');
    prefs->setStringValue(QStringLiteral("codeNameD1"), QString::fromStdString(longName));
    open();
    EXPECT_TRUE(document->set(Document::kMatrix)->empty());
    EXPECT_TRUE(document->setLoadProblem().contains(QStringLiteral("matrix set")));
    EXPECT_EQ(document->display(Document::kDigit1)->codeName,
              std::string(quorvane::kMaxCodeNameLength, 'n'))
        << "cut to the longest name";

    ASSERT_TRUE(document->setSet(Document::kMatrix, frameSet({"new"})));
    ASSERT_TRUE(document->setCodeName(Document::kDigit1, "digits"));
    EXPECT_EQ(blobOf("MTSETUNREADABLE"), "blob:" + binary);
    EXPECT_EQ(blobOf("CODENAMED1UNREADABLE").size(),
              static_cast<qsizetype>(std::string("blob:").size() + longName.size()));
    EXPECT_EQ(stored("codeNameD1"), QStringLiteral("digits"));

    // Damaged again, at a later start: a copy of its own.
    onTheFile("DELETE FROM tblPreferences WHERE key='MTSET'");
    putBlob("MTSET", "QVSET1|mt|9|");
    open();
    ASSERT_TRUE(document->setSet(Document::kMatrix, frameSet({"newer"})));
    EXPECT_EQ(blobOf("MTSETUNREADABLE"), "blob:" + binary);
    EXPECT_EQ(blobOf("MTSETUNREADABLE2"), "blob:QVSET1|mt|9|");
    EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
