/*
 * Exercises a key/value preference store that keeps its rows in one SQLite table. Most tests write
 * through a typed setter, look at the raw row on disk through a separate path, then read the value
 * back through the matching getter, so a setter and getter that share the same mistake still fail.
 * Values are held as text under upper-cased keys, and numbers are parsed back through a double,
 * which sets the rounding and saturation expected below. A store has to be made before the raw
 * connection is used, because making it creates the folder, file and table. The fixture's message
 * list and change counter run on through a whole test, so the expected counts are cumulative.
 */
#include "prefs_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

// Compared character for character with the schema text. SQLite keeps a CREATE TABLE statement's
// body as it was written, so even a changed space or letter case in the store's statement fails
// the test.
const char* const kTable =
    "CREATE TABLE tblPreferences(id integer PRIMARY KEY AUTOINCREMENT,key varchar,value varchar)";

// Raw rows hold std::string in UTF-8, so Qt text is converted before it is compared with them.
std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

// Runs the store twice on one data folder. The inner scope closes the first store before the
// second opens, so the value seen at the end can only have come from the file.
TEST_F(PrefsTest, FirstRunCreatesFolderFileAndTableQuietly) {
    // Without this precondition a folder left by something else would let the creation checks pass
    // without the store having made anything.
    ASSERT_FALSE(QFileInfo::exists(dataHome()));
    {
        auto store = makeStore();
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(store->filePath(), dbPath());
        EXPECT_TRUE(QFileInfo(folder()).isDir());
        EXPECT_TRUE(QFileInfo(dbPath()).isFile());
        for (const char* key : {"bmFormat", "d1Bitmask", "d2Bitmask", "mtBitmask"})
            EXPECT_FALSE(store->hasKey(QString::fromLatin1(key))) << key;
        // The defaults come back unchanged and reading them stores nothing, as the empty row list
        // a few lines down confirms.
        EXPECT_EQ(store->getSingleValue(QStringLiteral("bmFormat"), -1.0F), -1.0F);
        EXPECT_EQ(store->getStringValue(QStringLiteral("mtBitmask"), QStringLiteral("0")),
                  QStringLiteral("0"));

        // Opened read-only while the store is still alive, so the table must already be visible to
        // another connection.
        RawDb db(dbPath(), SQLITE_OPEN_READONLY);
        EXPECT_EQ(db.schemaSql("tblPreferences"), kTable);
        EXPECT_TRUE(db.rows().empty());
        store->setStringValue(QStringLiteral("d2Bitmask"), QStringLiteral("32767"));
    }
    // A second run opens the same file, keeps what the first wrote and says nothing.
    auto again = makeStore();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(again->getStringValue(QStringLiteral("d2Bitmask"), QStringLiteral("0")),
              QStringLiteral("32767"));
    EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"D2BITMASK", "32767"}}));
}

// Follows the change counter step by step: each set adds one, whether it inserts or updates, and a
// delete adds none.
TEST_F(PrefsTest, WritesUpperCasedKeysAsTextRowsAndSignalsEachWrite) {
    auto store = makeStore();
    store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("255"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"D1BITMASK", "255"}}));
    {
        RawDb db(dbPath(), SQLITE_OPEN_READONLY);
        // The result has one entry per column per row, here key and value of a single row. Two
        // rows give the four entries expected further down, where the integer -42 must be text as
        // well.
        EXPECT_EQ(db.storageClasses(), (std::vector<std::string>{"text", "text"}));
    }
    EXPECT_EQ(store->getStringValue(QStringLiteral("D1BITMASK"), QStringLiteral("0")),
              QStringLiteral("255"));

    // A third spelling of the same key must update the existing row. The counter goes up but the
    // row count stays at one.
    store->setStringValue(QStringLiteral("D1bitmask"), QStringLiteral("9"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"D1BITMASK", "9"}}));

    store->setIntegerValue(QStringLiteral("count"), -42);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"D1BITMASK", "9"}, {"COUNT", "-42"}}));
    {
        RawDb db(dbPath(), SQLITE_OPEN_READONLY);
        EXPECT_EQ(db.storageClasses(), (std::vector<std::string>{"text", "text", "text", "text"}));
    }

    store->deleteValue(QStringLiteral("d1bitmask"));
    EXPECT_EQ(changes, 3) << "deleting raises no PreferencesChanged";
    EXPECT_FALSE(store->hasKey(QStringLiteral("d1Bitmask")));
    EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"COUNT", "-42"}}));
    EXPECT_TRUE(messages.empty());
}

// Deleting a missing key throws, and so does reading a picture without giving a default. With a
// default the same read returns it, recognised here by its 2x2 size. None of these paths reports a
// message or signals a change.
TEST_F(PrefsTest, MissingKeysFailWhereNoDefaultExists) {
    auto store = makeStore();
    EXPECT_THROW(store->deleteValue(QStringLiteral("nothing")), PreferenceKeyNotFound);
    EXPECT_THROW(store->getPictureValue(QStringLiteral("nothing")), PreferenceKeyNotFound);
    const QImage fallback(2, 2, QImage::Format_ARGB32);
    EXPECT_EQ(store->getPictureValue(QStringLiteral("nothing"), fallback).size(), QSize(2, 2));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(changes, 0);
}

// The table has no unique constraint on key, so duplicates are possible. Reading takes the first
// row, while writing and deleting act on every row with that key. Setting DUP therefore changes
// two rows but signals once, which is why the counter ends at 1.
TEST_F(PrefsTest, RowsAddedFromOutsideWithTheSameKey) {
    { auto store = makeStore(); }
    {
        RawDb db(dbPath());
        db.exec(
            "INSERT INTO tblPreferences (key,value) VALUES ('DUP','first'),('DUP','second'),"
            "('OTHER','x')");
    }
    auto store = makeStore();
    EXPECT_EQ(store->getStringValue(QStringLiteral("dup"), QString()), QStringLiteral("first"));
    store->setStringValue(QStringLiteral("dup"), QStringLiteral("both"));
    EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"DUP", "both"}, {"DUP", "both"}, {"OTHER", "x"}}));
    store->deleteValue(QStringLiteral("Dup"));
    EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"OTHER", "x"}}));
    EXPECT_EQ(changes, 1);
}

// Keys containing quotes, SQL text, placeholders, spaces or non-ASCII letters must act as plain
// data. If a key were pasted into the statement, x' OR '1'='1 could match every row.
TEST_F(PrefsTest, AwkwardKeysAreStoredFoundAndDeletedLikeAnyOther) {
    struct Case {
        QString key;
        std::string onDisk;
    };
    // Upper-casing follows Unicode, not just ASCII, and can lengthen a key: the sharp s becomes
    // SS, so five letters turn into six. Surrounding spaces are kept, and a null key is stored as
    // empty text.
    const std::vector<Case> cases = {
        {QStringLiteral("it's"), "IT'S"},
        {QStringLiteral("  two words "), "  TWO WORDS "},
        {QStringLiteral("'; DROP TABLE tblPreferences; --"), "'; DROP TABLE TBLPREFERENCES; --"},
        {QStringLiteral("select"), "SELECT"},
        {QStringLiteral("x' OR '1'='1"), "X' OR '1'='1"},
        {QStringLiteral("key=?"), "KEY=?"},
        {QString::fromUtf8("grüße"), "GRÜSSE"},
        {QString::fromUtf8("ключ"), "КЛЮЧ"},
        {QString(), ""},
    };
    auto store = makeStore();
    // This neighbouring row must survive each round. A write or delete that reached beyond its own
    // key would show up in the full row comparison.
    store->setStringValue(QStringLiteral("keep"), QStringLiteral("kept"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onDisk);
        const QString value = QStringLiteral("v:") + c.key;
        EXPECT_FALSE(store->hasKey(c.key));
        store->setStringValue(c.key, value);
        EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"KEEP", "kept"}, {c.onDisk, utf8(value)}}));
        EXPECT_TRUE(store->hasKey(c.key));
        EXPECT_TRUE(store->hasKey(c.key.toLower()));
        EXPECT_EQ(store->getStringValue(c.key, QString()), value);
        store->deleteValue(c.key);
        EXPECT_FALSE(store->hasKey(c.key));
        EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"KEEP", "kept"}}));
    }
    EXPECT_TRUE(messages.empty());
}

// Covers empty text, quotes, line ends, non-ASCII characters and an embedded zero. The last needs
// its length of 10 given (3 + 1 + 6), as the text would otherwise stop at the zero. QString
// compares null and empty as equal, so the first case does not tell them apart.
TEST_F(PrefsTest, TextValuesComeBackByteForByte) {
    auto store = makeStore();
    const QString values[] = {QString(), QStringLiteral("0, 24, 36, 66, 129, 255, 0, 1"),
                              QString::fromUtf8("naïve ✓ \"quoted\" 'single'\r\nline"),
                              QString::fromUtf8("nul\0inside", 10)};
    for (const QString& value : values) {
        store->setStringValue(QStringLiteral("t"), value);
        EXPECT_EQ(store->getStringValue(QStringLiteral("t"), QStringLiteral("default")), value);
    }
}

TEST_F(PrefsTest, IntegersRoundTripAndStoredTextIsReadThroughADouble) {
    auto store = makeStore();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    // Up to this magnitude every integer has an exact double. Above it the gaps grow: 2^53 + 1
    // lies halfway between two doubles and goes to the even one, 2^53, while near 2^60 the doubles
    // above are 256 apart, so 2^60 + 1 falls back to 2^60.
    constexpr qint64 k2to53 = qint64(1) << 53;
    // The text on disk keeps every digit. Only reading loses precision, so text and readBack can
    // disagree for large values.
    struct Written {
        qint64 value;
        std::string text;
        qint64 readBack;
    };
    const Written written[] = {
        {0, "0", 0},
        {1, "1", 1},
        {-1, "-1", -1},
        {-42, "-42", -42},
        {k2to53, "9007199254740992", k2to53},
        {-k2to53, "-9007199254740992", -k2to53},
        // Beyond 2^53 the nearest double comes back.
        {k2to53 + 1, "9007199254740993", k2to53},
        {(qint64(1) << 60) + 1, "1152921504606846977", qint64(1) << 60},
        {kMin, "-9223372036854775808", kMin},
        // The nearest double is 2^63, one past the range: it saturates.
        {kMax, "9223372036854775807", kMax},
    };
    for (const Written& w : written) {
        SCOPED_TRACE(w.text);
        store->setIntegerValue(QStringLiteral("int"), w.value);
        EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"INT", w.text}}));
        EXPECT_EQ(store->getIntegerValue(QStringLiteral("int"), 7), w.readBack);
    }

    // Text that the integer setter would not write. The longest numeric prefix counts and the
    // fraction is cut towards zero, so 2.9 gives 2, -2.9 gives -2 and 12abc gives 12. Text with no
    // number, and nan, give 0. Values out of range, infinity included, stop at the nearest limit.
    struct Stored {
        const char* text;
        qint64 value;
    };
    const Stored stored[] = {
        {"2.9", 2},
        {"-2.9", -2},
        {"-0.5", 0},
        {"1e3", 1000},
        {" 12", 12},
        {"+5", 5},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"1e30", kMax},
        {"-1e30", kMin},
        {"9223372036854775808", kMax},
        {"-9223372036854775809", kMin},
        {"1e999", kMax},
        {"-1e999", kMin},
        {"inf", kMax},
        {"nan", 0},
        {"1e-999", 0},
    };
    for (const Stored& s : stored) {
        SCOPED_TRACE(s.text);
        store->setStringValue(QStringLiteral("int"), QString::fromLatin1(s.text));
        // The default of 7 matches no expected value, so a 0 for unreadable text is shown to be a
        // parse result and not the default.
        EXPECT_EQ(store->getIntegerValue(QStringLiteral("int"), 7), s.value);
    }
    EXPECT_EQ(store->getIntegerValue(QStringLiteral("missing"), kMax), kMax);
}

namespace {
// Switches the process and Qt to a locale that writes decimal commas, where one is installed.
struct CommaLocale {
    // Takes the first locale that is installed. A failed setlocale returns null and changes
    // nothing, so on a machine with none of them only Qt's default locale is switched and the
    // tests still run.
    CommaLocale() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr)
                break;
        }
    }
    // Sets the fixed C locales, not the ones in force before. Tests declare this object ahead of
    // the store, so the store is destroyed first, still under the comma locale.
    ~CommaLocale() {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }
};
}  // namespace

// Both the written text and the parser must ignore the locale, since a file written under one
// locale may be read under another.
TEST_F(PrefsTest, DoublesRoundTripExactlyWithADecimalPoint) {
    CommaLocale comma;
    auto store = makeStore();
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             2.5,
                             0.1,
                             1.0 / 3.0,
                             std::numbers::pi,
                             -123456.789e-300,
                             1e300,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             9007199254740993.0,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (const double value : values) {
        SCOPED_TRACE(value);
        store->setDoubleValue(QStringLiteral("dbl"), value);
        // Each pass reuses one key, so the table holds a single row and index 0 is the value just
        // written.
        const std::string text = rowsOnDisk().at(0).value;
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        const double back = store->getDoubleValue(QStringLiteral("dbl"), 42.0);
        // Compares bits because == treats 0.0 and -0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << text;
    }
    store->setDoubleValue(QStringLiteral("dbl"), 2.5);
    EXPECT_EQ(rowsOnDisk().at(0).value, "2.5");
    store->setDoubleValue(QStringLiteral("dbl"), 2.0);
    EXPECT_EQ(rowsOnDisk().at(0).value, "2");

    // Kept out of the loop, as NaN equals nothing and its bits need not survive being written as
    // text. The default of 1.0 shows that the NaN came from the stored row.
    store->setDoubleValue(QStringLiteral("dbl"), std::nan(""));
    EXPECT_TRUE(std::isnan(store->getDoubleValue(QStringLiteral("dbl"), 1.0)));

    store->setStringValue(QStringLiteral("dbl"), QStringLiteral("2,5"));
    // Parsing stops at the comma even while the locale uses it as the decimal sign, so 2,5 gives 2
    // and not 2.5.
    EXPECT_EQ(store->getDoubleValue(QStringLiteral("dbl"), 1.0), 2.0);
    EXPECT_EQ(store->getDoubleValue(QStringLiteral("missing"), 1.25), 1.25);
}

// Reading rounds twice, from text to double and from double to single. The setter's text must
// therefore survive both steps, yet stay short where it can: 0.1F is written as 0.1, not as the
// digits of its widened double.
TEST_F(PrefsTest, SinglesRoundTripExactlyAndReadStoredTextThroughADouble) {
    CommaLocale comma;
    auto store = makeStore();
    constexpr float kFMax = std::numeric_limits<float>::max();
    EXPECT_EQ(store->getSingleValue(QStringLiteral("bmFormat"), -1.0F), -1.0F);

    const float values[] = {0.0F, -0.0F, 1.0F, 2.0F, -1.0F, 0.1F, 1.0F / 3.0F, 16777216.0F,
                            16777215.0F, -16777216.0F, kFMax, -kFMax,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(), 3.4028233e38F,
                            // Its shortest text, read as a double, rounds to another single.
                            7.038531e-26F, -7.038531e-26F, std::numeric_limits<float>::infinity()};
    for (const float value : values) {
        SCOPED_TRACE(value);
        store->setSingleValue(QStringLiteral("bmFormat"), value);
        const std::string text = rowsOnDisk().at(0).value;
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        const float back = store->getSingleValue(QStringLiteral("bmFormat"), -1.0F);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << text;
    }
    store->setSingleValue(QStringLiteral("bmFormat"), 2.0F);
    EXPECT_EQ(rowsOnDisk().at(0).value, "2");
    store->setSingleValue(QStringLiteral("bmFormat"), 0.1F);
    EXPECT_EQ(rowsOnDisk().at(0).value, "0.1");

    struct Stored {
        const char* text;
        float value;
    };
    // Singles are exact for integers up to 2^24, so 16777217 is a tie that goes to the even
    // 16777216. The midpoint above the largest single is about 3.40282357e38: 3.40282356e38 rounds
    // down to that single and 3.4028236e38 rounds up to infinity. 1e-50 is less than half the
    // smallest denormal and becomes 0.
    const Stored stored[] = {
        {"1", 1.0F},
        {"-0.5", -0.5F},
        {"16777217", 16777216.0F},
        {"0.1", 0.1F},
        // Just above the largest single, below the rounding midpoint: the largest single.
        {"3.4028235e38", kFMax},
        {"3.40282356e38", kFMax},
        {"3.4028236e38", std::numeric_limits<float>::infinity()},
        {"-1e39", -std::numeric_limits<float>::infinity()},
        {"1e300", std::numeric_limits<float>::infinity()},
        {"1e-50", 0.0F},
        {"x", 0.0F},
    };
    for (const Stored& s : stored) {
        SCOPED_TRACE(s.text);
        store->setStringValue(QStringLiteral("bmFormat"), QString::fromLatin1(s.text));
        EXPECT_EQ(store->getSingleValue(QStringLiteral("bmFormat"), -1.0F), s.value);
    }
    store->setStringValue(QStringLiteral("bmFormat"), QStringLiteral("nan"));
    EXPECT_TRUE(std::isnan(store->getSingleValue(QStringLiteral("bmFormat"), -1.0F)));
}

// Only the word itself counts. Nothing is trimmed, so a space on either side makes it false, and
// so do 1 and yes.
TEST_F(PrefsTest, BooleansAreTrueOnlyForTrueInAnyLetterCase) {
    auto store = makeStore();
    store->setBooleanValue(QStringLiteral("flag"), true);
    EXPECT_EQ(rowsOnDisk().at(0).value, "True");
    EXPECT_TRUE(store->getBooleanValue(QStringLiteral("flag"), false));
    store->setBooleanValue(QStringLiteral("flag"), false);
    EXPECT_EQ(rowsOnDisk().at(0).value, "False");
    EXPECT_FALSE(store->getBooleanValue(QStringLiteral("flag"), true));

    struct Stored {
        const char* text;
        bool value;
    };
    const Stored stored[] = {{"True", true},   {"TRUE", true},   {"true", true},  {"tRuE", true},
                             {"1", false},     {"yes", false},   {"", false},     {" TRUE", false},
                             {"TRUE ", false}, {"truex", false}, {"False", false}};
    for (const Stored& s : stored) {
        SCOPED_TRACE(s.text);
        store->setStringValue(QStringLiteral("flag"), QString::fromLatin1(s.text));
        // Passing the opposite of the expected value as default means a getter that fell back to
        // it would fail in every case.
        EXPECT_EQ(store->getBooleanValue(QStringLiteral("flag"), !s.value), s.value);
    }
    EXPECT_TRUE(store->getBooleanValue(QStringLiteral("missing"), true));
    EXPECT_FALSE(store->getBooleanValue(QStringLiteral("missing"), false));
}

// The text form puts alpha first, so opaque red is #ffff0000. The blue default differs from every
// colour stored here, which makes a fallback visible.
TEST_F(PrefsTest, ColoursKeepAllFourChannels) {
    auto store = makeStore();
    const QColor red(255, 0, 0);
    store->setColorValue(QStringLiteral("led"), red);
    EXPECT_EQ(rowsOnDisk().at(0).value, "#ffff0000");
    const QColor back = store->getColorValue(QVariant(QStringLiteral("LED")), Qt::blue);
    EXPECT_EQ(back, red);
    EXPECT_EQ(back.alpha(), 255);

    for (const QColor& colour : {QColor(1, 2, 3, 4), QColor(0x2B, 0x2B, 0x2B), QColor(0, 0, 0, 0),
                                 QColor(0xDB, 0xDB, 0xDB, 128)}) {
        store->setColorValue(QStringLiteral("led"), colour);
        EXPECT_EQ(store->getColorValue(QVariant(QStringLiteral("led")), Qt::blue).rgba(),
                  colour.rgba());
    }

    // The key may be any value; its text form is the key.
    store->setColorValue(QStringLiteral("5"), Qt::green);
    EXPECT_EQ(store->getColorValue(QVariant(5), Qt::blue), QColor(Qt::green));

    EXPECT_EQ(store->getColorValue(QVariant(QStringLiteral("missing")), Qt::blue),
              QColor(Qt::blue));
    store->setStringValue(QStringLiteral("led"), QStringLiteral("not a colour"));
    EXPECT_EQ(store->getColorValue(QVariant(QStringLiteral("led")), Qt::blue), QColor(Qt::blue));
    // An invalid colour that was stored on purpose comes back invalid, unlike the unreadable text
    // above, which gives the default.
    store->setColorValue(QStringLiteral("led"), QColor());
    EXPECT_FALSE(store->getColorValue(QVariant(QStringLiteral("led")), Qt::blue).isValid());
}

namespace {
// Gives the channels different patterns, alpha included, so swapped channels or axes or a dropped
// alpha would show. At x = 36, y = 22 the pixel is red 252, green 242, blue 792 % 256 = 24 and
// alpha 290 % 256 = 34.
QImage testPicture() {
    QImage image(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           qRgba(x * 7 % 256, y * 11 % 256, (x * y) % 256, (x + y) * 5 % 256));
    }
    return image;
}

// Both sides are brought to one format first, because QImage's == also compares formats and a
// picture loaded from PNG may use a different one.
bool samePixels(const QImage& a, const QImage& b) {
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}
}  // namespace

TEST_F(PrefsTest, PicturesAreStoredAsBase64PngInLinesOf76) {
    auto store = makeStore();
    const QImage picture = testPicture();
    store->setPictureValue(QStringLiteral("pic"), picture);
    EXPECT_EQ(changes, 1);

    const QByteArray text = QByteArray::fromStdString(rowsOnDisk().at(0).value);
    const QList<QByteArray> lines = text.split('\n');
    // More than two lines guarantees at least two full ones, so the width and line-end checks in
    // the loop really run.
    ASSERT_GT(lines.size(), 2);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Splitting at the line feed leaves the carriage return on every line but the last. Those
        // lines must be exactly 76 characters without it, while the last may be shorter.
        const bool last = i + 1 == lines.size();
        QByteArray line = lines[i];
        if (!last) {
            ASSERT_TRUE(line.endsWith('\r')) << i;
            line.chop(1);
        }
        if (!last)
            EXPECT_EQ(line.size(), 76) << i;
        else
            EXPECT_LE(line.size(), 76);
        EXPECT_FALSE(line.contains('\r'));
    }
    QByteArray joined = text;
    joined.replace("\r\n", "");
    // This mode rejects any character outside the base64 alphabet, so the line breaks have to be
    // removed first and anything else stray in the text fails the assertion.
    const auto png =
        QByteArray::fromBase64Encoding(joined, QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(png);
    EXPECT_TRUE(png.decoded.startsWith("\x89PNG\r\n\x1a\n"));

    EXPECT_TRUE(samePixels(store->getPictureValue(QStringLiteral("PIC")), picture));

    // Line feeds alone are read as well.
    QByteArray lf = text;
    lf.replace("\r\n", "\n");
    store->setStringValue(QStringLiteral("pic"), QString::fromLatin1(lf));
    EXPECT_TRUE(samePixels(store->getPictureValue(QStringLiteral("pic")), picture));
    // The same text as one unbroken line must be readable too, so the getter cannot depend on line
    // breaks being there.
    store->setStringValue(QStringLiteral("pic"), QString::fromLatin1(joined));
    EXPECT_TRUE(samePixels(store->getPictureValue(QStringLiteral("pic")), picture));
}

TEST_F(PrefsTest, PictureEdges) {
    auto store = makeStore();
    const QImage fallback(3, 3, QImage::Format_RGB32);

    QImage one(1, 1, QImage::Format_ARGB32);
    one.fill(qRgba(10, 20, 30, 40));
    store->setPictureValue(QStringLiteral("pic"), one);
    EXPECT_TRUE(samePixels(store->getPictureValue(QStringLiteral("pic"), fallback), one));

    // The key exists here but its text yields no picture. The getter then returns the fallback, or
    // a null image when none is given; it does not throw as it does for a missing key.
    for (const char* stored : {"", "!!! not base64 !!!", "aGVsbG8gd29ybGQ="}) {
        SCOPED_TRACE(stored);
        store->setStringValue(QStringLiteral("pic"), QString::fromLatin1(stored));
        EXPECT_EQ(store->getPictureValue(QStringLiteral("pic"), fallback).size(), QSize(3, 3));
        EXPECT_TRUE(store->getPictureValue(QStringLiteral("pic")).isNull());
    }

    const int before = changes;
    // A null image is refused before anything is written: the counter stays put and the row still
    // holds the last text from the loop above.
    EXPECT_THROW(store->setPictureValue(QStringLiteral("pic"), QImage()), std::invalid_argument);
    EXPECT_EQ(changes, before);
    EXPECT_EQ(rowsOnDisk().at(0).value, "aGVsbG8gd29ybGQ=");
}
