// The reads and writes the document's store is built on: bounded reads, one transaction that
// learns what happened to the file since the last look, and copies of damaged values kept
// aside with their original bytes.
#include "prefs_fixture.h"

#include <QDir>
#include <QFile>

#include <string>

namespace {

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// The storage class and bytes of the first row of a key, read past the store.
struct Stored {
    std::string type;
    QByteArray bytes;
    bool operator==(const Stored&) const = default;
};
void PrintTo(const Stored& s, std::ostream* os) {
    *os << s.type << " " << s.bytes.toHex().toStdString();
}

Stored storedValue(const QString& path, const char* key) {
    sqlite3* db = nullptr;
    Stored result{"missing", {}};
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT typeof(value), value FROM tblPreferences WHERE key=? "
                           "ORDER BY id LIMIT 1",
                           -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW)
            result = {reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                      QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 1)),
                                 sqlite3_column_bytes(s, 1))};
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

// Writes a blob value under a key from outside.
void putBlob(const QString& path, const char* key, const QByteArray& bytes) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, (std::string("DELETE FROM tblPreferences WHERE key='") + key + "'").c_str(),
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tblPreferences (key,value) VALUES (?,?)", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_blob(s, 2, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

}  // namespace

TEST_F(PrefsTest, BoundedReadsGiveTheFirstBytesAndTheWholeSize) {
    { auto store = makeStore(); }
    const QByteArray binary("\xFF\x00\xC0\xAF-a", 6);
    {
        RawDb db(dbPath());
        db.exec(
            "INSERT INTO tblPreferences (key,value) VALUES ('HUGE', printf('%.*c', 10000000, "
            "'x')), ('NUMBER', 42), ('EMPTY', NULL), ('DUP', 'first'), ('DUP', 'second')");
    }
    putBlob(dbPath(), "BINARY", binary);
    auto store = makeStore();
    QString error;
    const auto read = store->readValues({{q("huge"), 300},
                                         {q("HUGE"), 0},
                                         {q("binary"), 100},
                                         {q("number"), 1},
                                         {q("empty"), 10},
                                         {q("dup"), 100},
                                         {q("missing"), 10}},
                                        &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(read.size(), 6U);
    EXPECT_EQ(read.at(q("huge")), (StoredBytes{QByteArray(300, 'x'), 10000000}));
    EXPECT_TRUE(read.at(q("huge")).cut());
    EXPECT_EQ(read.at(q("HUGE")), (StoredBytes{QByteArray(), 10000000}));
    EXPECT_EQ(read.at(q("binary")), (StoredBytes{binary, 6}));
    EXPECT_FALSE(read.at(q("binary")).cut());
    EXPECT_EQ(read.at(q("number")), (StoredBytes{QByteArray("4"), 2}));
    EXPECT_EQ(read.at(q("empty")), StoredBytes{});
    EXPECT_EQ(read.at(q("dup")), (StoredBytes{QByteArray("first"), 5}));
    EXPECT_TRUE(messages.empty());
}

// The plan is told whether another connection wrote since this store last looked, and whether
// the file came back empty after it or its folder was removed; its rows land in the file made
// again.
TEST_F(PrefsTest, AnUpdateLearnsWhatHappenedToTheFileSinceTheLastLook) {
    auto store = makeStore();
    store->readValues({{q("a"), 10}});
    std::vector<PreferenceLook> looks;
    auto write = [&](const char* key, const char* text) {
        QString error;
        const bool ok = store->update(
            [&](const PreferenceLook& look) {
                looks.push_back(look);
                return PreferenceRows{{{q(key), q(text)}}, {}};
            },
            &error);
        EXPECT_TRUE(ok) << error.toStdString();
    };
    auto last = [&] { return std::make_pair(looks.back().fresh, looks.back().changedElsewhere); };
    using Seen = std::pair<bool, bool>;

    write("a", "1");
    EXPECT_EQ(last(), Seen(false, false));
    {
        RawDb other(dbPath());
        other.exec("INSERT INTO tblPreferences (key,value) VALUES ('B','2')");
    }
    write("a", "2");
    EXPECT_EQ(last(), Seen(false, true)) << "another connection wrote";
    write("a", "3");
    EXPECT_EQ(last(), Seen(false, false)) << "its own writes are no change elsewhere";

    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder removed" : "file removed");
        ASSERT_TRUE(folder ? QDir(this->folder()).removeRecursively() : QFile::remove(dbPath()));
        write("c", "4");
        EXPECT_EQ(last(), Seen(true, true));
        EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"C", "4"}}));
        write("c", "5");
        EXPECT_EQ(last(), Seen(false, false));
    }
    // The plan can read what is there inside its transaction.
    QString error;
    std::map<QString, StoredBytes> seen;
    ASSERT_TRUE(store->update(
        [&](const PreferenceLook& look) {
            seen = look.read({{q("c"), 10}});
            return PreferenceRows{};
        },
        &error));
    EXPECT_EQ(seen.at(q("c")).bytes, QByteArray("5"));
    EXPECT_TRUE(messages.empty());
}

// Before a key is written, its damaged value is copied aside with its exact bytes (a blob);
// a later damage takes the next free copy, and with every copy taken the oldest gives way.
// A failing write keeps none of it.
TEST_F(PrefsTest, KeptAsideCopiesHoldTheOriginalBytesAndAreBounded) {
    auto store = makeStore();
    auto damageAndWrite = [&](int n) {
        const QByteArray damaged = QByteArray("\xFE\xFF", 2) + QByteArray::number(n) +
                                   QByteArray(1, '\0') + QByteArray("\xC3", 1);
        putBlob(dbPath(), "MTSET", damaged);
        QString error;
        EXPECT_TRUE(store->update(
            [&](const PreferenceLook&) {
                return PreferenceRows{{{q("mtSet"), q("set %1").arg(n)}},
                                      {{q("mtSet"), q("mtSetUnreadable")}}};
            },
            &error))
            << error.toStdString();
        return damaged;
    };
    std::vector<QByteArray> copies;
    for (int n = 1; n <= kKeptAsideCopies; ++n)
        copies.push_back(damageAndWrite(n));
    EXPECT_EQ(storedValue(dbPath(), "MTSET"), (Stored{"text", "set 8"}));
    EXPECT_EQ(storedValue(dbPath(), "MTSETUNREADABLE"), (Stored{"blob", copies[0]}));
    EXPECT_EQ(storedValue(dbPath(), "MTSETUNREADABLE2"), (Stored{"blob", copies[1]}));
    EXPECT_EQ(storedValue(dbPath(), "MTSETUNREADABLE8"), (Stored{"blob", copies[7]}));
    const QByteArray ninth = damageAndWrite(9);
    EXPECT_EQ(storedValue(dbPath(), "MTSETUNREADABLE"), (Stored{"blob", ninth}))
        << "the oldest copy gives way";
    EXPECT_EQ(storedValue(dbPath(), "MTSETUNREADABLE2"), (Stored{"blob", copies[1]}));
    EXPECT_EQ(storedValue(dbPath(), "MTSETUNREADABLE9").type, "missing");

    // All or none: a refused text takes its copy back with it.
    {
        RawDb db(dbPath());
        db.exec(
            "CREATE TRIGGER refuse BEFORE UPDATE ON tblPreferences WHEN NEW.key='MTSET' BEGIN "
            "SELECT RAISE(ABORT, 'refused'); END");
    }
    putBlob(dbPath(), "MTSET", "damaged again");
    changes = 0;
    QString error;
    EXPECT_FALSE(store->update(
        [&](const PreferenceLook&) {
            return PreferenceRows{{{q("mtSet"), q("set 10")}},
                                  {{q("mtSet"), q("mtSetUnreadable")}}};
        },
        &error));
    EXPECT_EQ(error, aboutFile(q("refused")));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(storedValue(dbPath(), "MTSET"), (Stored{"blob", "damaged again"}));
    EXPECT_EQ(storedValue(dbPath(), "MTSETUNREADABLE2"), (Stored{"blob", copies[1]}));
    EXPECT_TRUE(messages.empty()) << "a failed update is the caller's to report";
}
