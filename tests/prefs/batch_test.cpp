#include "prefs_fixture.h"

#include <QDir>

#include <chrono>
#include <map>

namespace {

using Values = std::vector<std::pair<QString, QString>>;
using Read = std::map<QString, QString>;

QString q(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

TEST_F(PrefsTest, ABatchWritesAndReadsEveryKeyInOneGo) {
    { auto store = makeStore(); }
    {
        RawDb db(dbPath());
        db.exec(
            "INSERT INTO tblPreferences (key,value) VALUES ('D1BITMASK','1'),('DUP','a'),"
            "('DUP','b')");
    }
    auto store = makeStore();
    EXPECT_TRUE(store->setStringValues({}));
    EXPECT_EQ(changes, 0) << "an empty batch writes nothing";

    EXPECT_TRUE(store->setStringValues({{q("d1Bitmask"), q("255")},
                                        {q("dup"), q("both")},
                                        {q("d2Bitmask"), q("1")},
                                        {q("D2BITMASK"), q("2")},
                                        {q("it's"), q("naïve ✓")}}));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"D1BITMASK", "255"},
                                              {"DUP", "both"},
                                              {"DUP", "both"},
                                              {"D2BITMASK", "2"},
                                              {"IT'S", "naïve ✓"}}));
    {
        RawDb db(dbPath(), SQLITE_OPEN_READONLY);
        for (const std::string& storage : db.storageClasses())
            EXPECT_EQ(storage, "text");
    }

    // Rows written from outside: the first of a key counts, and a NULL value reads as empty.
    {
        RawDb db(dbPath());
        db.exec(
            "INSERT INTO tblPreferences (key,value) VALUES ('FIRST','x'),('FIRST','y'),"
            "('NULLED',NULL)");
    }
    const Read read = store->getStringValues(
        {q("d1Bitmask"), q("D1BITMASK"), q("first"), q("nulled"), q("missing"), q("it's")});
    EXPECT_EQ(read, (Read{{q("D1BITMASK"), q("255")},
                          {q("d1Bitmask"), q("255")},
                          {q("first"), q("x")},
                          {q("nulled"), QString()},
                          {q("it's"), q("naïve ✓")}}));
    EXPECT_EQ(read.at(q("first")), store->getStringValue(q("first"), QString()));
    EXPECT_TRUE(store->getStringValues({}).empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(PrefsTest, ABatchOfMoreKeysThanOneStatementTakesIsWrittenAndReadWhole) {
    auto store = makeStore();
    Values values;
    QStringList keys;
    for (int i = 0; i < 1201; ++i) {
        values.emplace_back(QStringLiteral("key%1").arg(i), QStringLiteral("value %1").arg(i));
        keys << values.back().first;
    }
    keys << q("absent");
    ASSERT_TRUE(store->setStringValues(values));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rowsOnDisk().size(), values.size());
    const Read read = store->getStringValues(keys);
    ASSERT_EQ(read.size(), values.size());
    for (const auto& [key, value] : values)
        ASSERT_EQ(read.at(key), value) << key.toStdString();
}

// All or nothing: whatever stops the batch, at its start, midway or at its commit, the file
// keeps every row as it was, and the caller learns why, from the callback or quietly.
TEST_F(PrefsTest, ABatchThatFailsLeavesTheFileAsItWas) {
    using Clock = std::chrono::steady_clock;
    struct Case {
        const char* name;
        const char* hold;     // run by a second connection before the batch
        const char* release;  // and after it
        const char* error;
    };
    const Case cases[] = {
        {"a row refused midway",
         "CREATE TRIGGER refuse BEFORE INSERT ON tblPreferences WHEN NEW.key='MTBITMASK' "
         "BEGIN SELECT RAISE(ABORT, 'refused by a trigger'); END",
         "DROP TRIGGER refuse", "refused by a trigger"},
        {"a reader holds the file at the commit", "BEGIN; SELECT count(*) FROM tblPreferences",
         "COMMIT", "database is locked"},
        {"another writer holds the file",
         "BEGIN IMMEDIATE; INSERT INTO tblPreferences (key,value) VALUES ('OTHER','x')", "ROLLBACK",
         "database is locked"},
    };
    const Values batch = {{q("d1Bitmask"), q("255")},
                          {q("d2Bitmask"), q("2")},
                          {q("mtBitmask"), q("0, 0, 0, 0, 0, 0, 0, 1")}};
    const std::vector<Row> before = {{"D1BITMASK", "9"}, {"D2BITMASK", "1"}};
    for (const Case& c : cases) {
        for (const bool quiet : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (quiet ? ", quiet" : ""));
            QDir(dataHome()).removeRecursively();
            auto store = makeStore();
            ASSERT_TRUE(
                store->setStringValues({{q("d1Bitmask"), q("9")}, {q("d2Bitmask"), q("1")}}));
            changes = 0;
            messages.clear();

            RawDb other(dbPath());
            other.exec(c.hold);
            const auto start = Clock::now();
            QString error;
            EXPECT_FALSE(quiet ? store->setStringValues(batch, &error)
                               : store->setStringValues(batch));
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(3))
                << "the lock held the store up";
            const QString expected = aboutFile(q(c.error));
            if (quiet) {
                EXPECT_EQ(error, expected);
                EXPECT_TRUE(messages.empty());
            } else {
                EXPECT_EQ(messages, std::vector<QString>{expected});
            }
            EXPECT_EQ(changes, 0);
            other.exec(c.release);
            EXPECT_EQ(rowsOnDisk(), before);

            // Nothing is left half done in the store either: the same batch now goes through.
            EXPECT_TRUE(store->setStringValues(batch));
            EXPECT_EQ(changes, 1);
            EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"D1BITMASK", "255"},
                                                      {"D2BITMASK", "2"},
                                                      {"MTBITMASK", "0, 0, 0, 0, 0, 0, 0, 1"}}));
        }
    }
}

// Where a single write stays silent, a batch tells its caller.
TEST_F(PrefsTest, ABatchOnAFileThatCannotBeUsedSaysSo) {
    ASSERT_TRUE(QDir().mkpath(dbPath()));  // a folder in place of the file
    auto store = makeStore();
    messages.clear();
    const QString connect = aboutFile(q("Error connecting to preferences file"));
    QString error;
    EXPECT_FALSE(store->setStringValues({{q("d1Bitmask"), q("1")}}, &error));
    EXPECT_EQ(error, connect);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(store->setStringValues({{q("d1Bitmask"), q("1")}}, nullptr));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(store->setStringValues({{q("d1Bitmask"), q("1")}}));
    EXPECT_EQ(messages, std::vector<QString>{connect});
    EXPECT_TRUE(store->getStringValues({q("d1Bitmask")}).empty());
    EXPECT_EQ(changes, 0);

    // A damaged file is set aside when the store opens, so the batch goes to the fresh file.
    QDir(dataHome()).removeRecursively();
    writeFile(dbPath(), "not a database, only text");
    messages.clear();
    auto mended = makeStore();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_TRUE(messages[0].contains(q("file is not a database"))) << messages[0].toStdString();
    messages.clear();
    EXPECT_TRUE(mended->getStringValues({q("d1Bitmask"), q("d2Bitmask")}).empty());
    error.clear();
    EXPECT_TRUE(mended->setStringValues({{q("d1Bitmask"), q("1")}}, &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"D1BITMASK", "1"}}));
    EXPECT_TRUE(messages.empty());
}
