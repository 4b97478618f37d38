#include "document_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

#include "builtin_sets.h"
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

}  // namespace
