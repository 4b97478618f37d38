/*
 * Checks the conversions between preference values and their stored text: numbers, booleans,
 * colours and pictures. Most tests walk a table of literal cases or a short list of texts and
 * compare with exact results. Floating-point results are mostly compared by bit pattern, so a lost
 * sign of zero counts as an error. The round-trip and picture tests draw their data from
 * generators with fixed seeds, so a failure can be repeated.
 */
#include "stored_value_text.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace st = quorvane::stored_text;

namespace {

std::string show(const QString& text) {
    return text.toStdString();
}

// Same value and same sign; NaN equals NaN.
bool sameDouble(double a, double b) {
    // A plain == would take 0.0 and -0.0 for equal and NaN for different from itself. The bits
    // tell the zeros apart, and NaNs match whatever their payload.
    return std::isnan(a) ? std::isnan(b)
                         : std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

// The reader skips spaces, tabs and line breaks, but not a vertical tab, then takes one sign and
// the longest start that forms a number. A broken exponent is dropped, so "1e+" is 1; a text that
// starts with no number is 0.
TEST(StoredValueText, NumbersAreReadFromTheLeadingNumberOfTheText) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double value;
    };
    // Neither the written exponent nor the digits alone decide the range. In "0.001e312" the
    // leading digit stands at 10^-3, so the value is 1e309 and overflows, while "0.001e310" is
    // 1e307 and fits. Likewise "1000e-326" is 1e-323, still above the smallest double.
    const Case cases[] = {
        {"2.5", 2.5},
        {" \t\r\n7", 7.0},
        {"+5", 5.0},
        {"+-5", 0.0},
        {"++5", 0.0},
        {"-+5", 0.0},
        {"-0", -0.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1,5", 1.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"e5", 0.0},
        {"0x10", 0.0},
        {"12abc", 12.0},
        {"", 0.0},
        {"\v1", 0.0},
        {"-inf", -kInf},
        {"Infinity", kInf},
        // Out of range: overflow or underflow is told by the exponent of the leading digit.
        {"1e309", kInf},
        {"-1e309", -kInf},
        {"100e307", kInf},
        {"0.001e312", kInf},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"0.0001e-320", 0.0},
        {"123456789e-400", 0.0},
        {"-000.000001e-330", -0.0},
        {"1e99999999999999999999999", kInf},
        {"-1e-99999999999999999999999", -0.0},
        // In range once the leading zeros and the exponent are taken together.
        {"0.001e310", 1e307},
        {"1000e-326", 1e-323},
        {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const double read = st::readNumber(QString::fromLatin1(c.text));
        EXPECT_TRUE(sameDouble(read, c.value)) << read;
    }
    EXPECT_TRUE(std::isnan(st::readNumber(QStringLiteral("nan"))));
    // An Arabic-Indic three is a digit to Unicode but must not be read as one. It lies outside
    // Latin-1, so it cannot stand in the table above.
    EXPECT_EQ(st::readNumber(QString::fromUtf8("٣")), 0.0) << "only ASCII digits";
}

// Integers drop the fraction towards zero, so -2.9 gives -2, and values out of range stop at the
// nearest limit: 9.999e18 is above 9223372036854775807 and gives that maximum. Converting such a
// double directly would be undefined in C++. Singles go to infinity or zero instead, as 1e39 and
// 1e-50 show.
TEST(StoredValueText, IntegersAndSinglesAreTheNumberNarrowedSafely) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr float kFInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* text;
        qint64 integer;
        float single;
    };
    const Case cases[] = {
        {"2.9", 2, 2.9F},
        {"-2.9", -2, -2.9F},
        {"-0.5", 0, -0.5F},
        {"9.999e18", kMax, 9.999e18F},
        {"-9223372036854775808", kMin, -9223372036854775808.0F},
        {"-9.3e18", kMin, -9.3e18F},
        {"-inf", kMin, -kFInf},
        {"1e39", kMax, kFInf},
        {"1e-50", 0, 0.0F},
        {"x", 0, 0.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(st::readInteger(text), c.integer);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(st::readSingle(text)),
                  std::bit_cast<std::uint32_t>(c.single));
    }
    EXPECT_EQ(st::readInteger(QStringLiteral("nan")), 0);
    // The smallest integer has no positive counterpart, so writing it by negating first would
    // overflow.
    EXPECT_EQ(st::integerText(kMin), QStringLiteral("-9223372036854775808"));
}

// Bit patterns spread over the whole range, every sign, exponent and a varied mantissa.
TEST(StoredValueText, EveryDoubleAndSingleComesBackBitForBitFromItsShortText) {
    QRandomGenerator random(20240611);
    for (int i = 0; i < 200000; ++i) {
        const double value = std::bit_cast<double>(random.generate64());
        const QString text = st::doubleText(value);
        ASSERT_TRUE(sameDouble(st::readNumber(text), value)) << show(text);
        // A comma would mean that a locale's decimal separator got in, and readNumber stops at a
        // comma.
        ASSERT_FALSE(text.contains(QLatin1Char(','))) << show(text);
    }
    // The step of 16383 visits about 262,000 patterns, some 512 for each pair of sign and
    // exponent. The counter has 64 bits because a 32-bit one would wrap round and the loop would
    // not end.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFULL; bits += 0x3FFFULL) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        const QString text = st::singleText(value);
        const float back = st::readSingle(text);
        ASSERT_TRUE(std::isnan(value)
                        ? std::isnan(back)
                        : std::bit_cast<std::uint32_t>(back) == std::bit_cast<std::uint32_t>(value))
            << show(text);
        // The shortest single text, unless that one reads back wrongly through a double.
        char buffer[32];
        // Without a precision, to_chars gives the shortest text that reads back as the same
        // single. It writes no closing zero, so the length comes from the end pointer.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        const QString shortest = QString::fromLatin1(buffer, end - buffer);
        // Reading through a double rounds twice, which can land on a neighbouring single. A
        // different text is accepted only where the shortest one fails in that way.
        if (text != shortest) {
            ASSERT_NE(std::bit_cast<std::uint32_t>(st::readSingle(shortest)),
                      std::bit_cast<std::uint32_t>(value))
                << show(text) << " where " << show(shortest) << " would do";
        }
    }
    // One such case: "7.038531e-26" read through a double gives another single, so more digits are
    // written.
    EXPECT_EQ(st::singleText(7.038531e-26F), QStringLiteral("7.038530691851209e-26"));
    EXPECT_EQ(st::singleText(2.0F), QStringLiteral("2"));
    EXPECT_EQ(st::doubleText(-0.0), QStringLiteral("-0"));
}

// Case is ignored but nothing else is: a blank on either side, a missing letter or an extra one
// makes the text false, and so does "1".
TEST(StoredValueText, BooleansAreTrueOnlyForTheWordTrue) {
    EXPECT_EQ(st::booleanText(true), QStringLiteral("True"));
    EXPECT_EQ(st::booleanText(false), QStringLiteral("False"));
    for (const char* yes : {"True", "TRUE", "true", "tRuE"})
        EXPECT_TRUE(st::readBoolean(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"False", "1", "yes", "", " TRUE", "TRUE ", "truex", "TRU"})
        EXPECT_FALSE(st::readBoolean(QString::fromLatin1(no))) << no;
    EXPECT_FALSE(st::readBoolean(QString::fromUtf8("TRUE\u0131"))) << "dotless i";
}

// Empty text gives a result that holds an invalid colour, whereas unreadable text gives no result
// at all. A caller can thus tell a stored "no colour" from damage.
TEST(StoredValueText, ColoursKeepFourChannelsAndTellNoColourFromTheInvalidOne) {
    struct Written {
        QColor colour;
        const char* text;
    };
    // Alpha comes first in the text: red 1, green 2, blue 3 and alpha 4 become "#04010203".
    // Transparent black keeps its eight digits and so stays distinct from the invalid colour.
    const Written written[] = {
        {QColor(255, 0, 0), "#ffff0000"},
        {QColor(1, 2, 3, 4), "#04010203"},
        {QColor(0, 0, 0, 0), "#00000000"},
        {QColor::fromHsv(120, 255, 255, 128), "#8000ff00"},
        {QColor(), ""},
    };
    for (const Written& w : written) {
        SCOPED_TRACE(w.text);
        EXPECT_EQ(st::colorText(w.colour), QString::fromLatin1(w.text));
        const std::optional<QColor> back = st::readColor(QString::fromLatin1(w.text));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->isValid(), w.colour.isValid());
        if (w.colour.isValid()) {
            EXPECT_EQ(back->rgba(), w.colour.rgba());
        }
    }
    // Six digits carry no alpha and are read as opaque; lower and upper case are both accepted.
    EXPECT_EQ(st::readColor(QStringLiteral("#FF0000"))->rgba(), qRgba(255, 0, 0, 255));
    for (const char* notAColour : {"not a colour", "#12345", "#gg0000", " #ff0000"})
        EXPECT_FALSE(st::readColor(QString::fromLatin1(notAColour)).has_value()) << notAColour;
}

namespace {
// Format_ARGB32 does not premultiply, so any 32-bit value is a legal pixel and the random alpha is
// tested too. Noise also compresses badly, which makes the larger pictures fill many lines of
// text.
QImage noise(int width, int height, quint32 seed) {
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate());
    }
    return image;
}

// A decoded picture may come back in another pixel format, so both sides are converted before
// comparing.
bool samePixels(const QImage& a, const QImage& b) {
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}
}  // namespace

TEST(StoredValueText, PicturesArePngInBase64LinesOf76AndReadBackWithAnyBlanks) {
    for (const QSize size : {QSize(1, 1), QSize(37, 23), QSize(64, 64)}) {
        SCOPED_TRACE(size.width());
        const QImage picture = noise(size.width(), size.height(), size.width());
        const std::optional<QString> text = st::pictureText(picture);
        ASSERT_TRUE(text.has_value());
        // Splitting at the line feed leaves the carriage return on every line but the last, hence
        // 77 bytes for 76 characters.
        const QList<QByteArray> lines = text->toLatin1().split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            ASSERT_EQ(lines[i].size(), 77) << i;
            ASSERT_TRUE(lines[i].endsWith('\r')) << i;
        }
        // Text that ended in a line break would leave an empty last piece here.
        EXPECT_GT(lines.back().size(), 0);
        EXPECT_LE(lines.back().size(), 76);
        EXPECT_FALSE(lines.back().contains('\r'));

        QByteArray base64 = text->toLatin1();
        base64.replace("\r\n", "");
        // By default Qt skips characters that are not Base64; aborting on them makes a stray one
        // fail the test.
        const auto png =
            QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        ASSERT_TRUE(png);
        EXPECT_TRUE(png.decoded.startsWith("\x89PNG\r\n\x1a\n"));

        QString lineFeeds = *text;
        lineFeeds.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QString blanks = QString::fromLatin1(base64);
        // The blanks go into the middle of the text, so the reader cannot count on breaks at fixed
        // places.
        blanks.insert(blanks.size() / 2, QStringLiteral(" \t \n"));
        for (const QString& stored : {*text, lineFeeds, QString::fromLatin1(base64), blanks}) {
            const std::optional<QImage> back = st::readPicture(stored);
            ASSERT_TRUE(back.has_value());
            EXPECT_TRUE(samePixels(*back, picture));
        }
    }
    EXPECT_FALSE(st::pictureText(QImage()).has_value());
    // Not Base64, Base64 of no picture, a truncated PNG, and text beyond Latin-1.
    const std::optional<QString> small = st::pictureText(noise(4, 4, 1));
    ASSERT_TRUE(small.has_value());
    // The cut to 40 characters is a multiple of four and therefore still valid Base64, 30 bytes,
    // so the refusal has to come from decoding the picture. The last text is a whole picture with
    // one character too many.
    for (const QString& stored :
         {QString(), QStringLiteral("!!! not base64 !!!"), QStringLiteral("aGVsbG8gd29ybGQ="),
          small->left(40), *small + QString::fromUtf8("✓")}) {
        EXPECT_FALSE(st::readPicture(stored).has_value()) << show(stored);
    }
}
