#include "document_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include "document.h"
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
    prefs->setStringValue(QStringLiteral("bmFormat"), QStringLiteral("2.9"));
    QSignalSpy written(prefs.get(), &classPreferences::PreferencesChanged);
    open();
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(document->storedText(Document::kDigit1), "91");
    EXPECT_EQ(document->pattern(Document::kMatrix).count(), 0) << "an unreadable text: dark";
    EXPECT_EQ(
        *document->wiring(Document::kDigit2),
        quorvane::DocWiring(quorvane::DigitWiring::reversed(quorvane::DisplayKind::Digit2, true)));
    EXPECT_EQ(*document->wiring(Document::kMatrix), quorvane::DocWiring(quorvane::MatrixWiring{}));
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
    EXPECT_EQ(*document->wiring(Document::kMatrix), quorvane::DocWiring(columns));
    EXPECT_EQ(document->notation(), quorvane::Notation::Hex);
}

}  // namespace
