#include "stored_value_text.h"

#include <QBuffer>
#include <QByteArray>
#include <QLatin1String>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace quorvane::stored_text {

namespace {

// Base64 line length of the stored pictures, as in MIME.
constexpr qsizetype kBase64LineLength = 76;

// Tells overflow from underflow when from_chars reports a number out of range: the decimal
// exponent of the leading digit decides, since both limits lie far from 10^0.
double outOfRangeValue(const char* first, const char* last) {
    const bool negative = first != last && *first == '-';
    const char* p = negative ? first + 1 : first;
    while (p != last && *p == '0')
        ++p;
    long long magnitude = -1;  // exponent of the leading significant digit
    const char* digits = p;
    while (p != last && *p >= '0' && *p <= '9')
        ++p;
    if (p != digits) {
        magnitude = p - digits - 1;
        if (p != last && *p == '.')
            ++p;
    } else if (p != last && *p == '.') {
        ++p;
        while (p != last && *p == '0') {
            ++p;
            --magnitude;
        }
    }
    while (p != last && *p >= '0' && *p <= '9')
        ++p;
    if (p != last && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negativeExponent = p != last && *p == '-';
        if (p != last && (*p == '+' || *p == '-'))
            ++p;
        long long exponent = 0;
        for (; p != last && *p >= '0' && *p <= '9'; ++p) {
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (*p - '0');
        }
        magnitude += negativeExponent ? -exponent : exponent;
    }
    const double value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

// Truncates toward zero and saturates at the 64-bit limits; NaN reads as 0.
qint64 toInteger(double value) {
    if (std::isnan(value))
        return 0;
    const double whole = std::trunc(value);
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (whole >= kTwoTo63)
        return std::numeric_limits<qint64>::max();
    if (whole <= -kTwoTo63)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(whole);
}

// Rounds to the nearest single. With IEEE floats every double lies between two singles (or
// infinities), so the conversion is defined for all of them.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);
float toSingle(double value) {
    return static_cast<float>(value);
}

template <typename T>
QString shortestText(T value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer, end - buffer);
}

}  // namespace

double readNumber(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    while (first != last && (*first == ' ' || *first == '\t' || *first == '\r' || *first == '\n'))
        ++first;
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-')
            return 0.0;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range)
        return outOfRangeValue(first, end);
    if (ec != std::errc())
        return 0.0;
    return value;
}

qint64 readInteger(const QString& text) {
    return toInteger(readNumber(text));
}

float readSingle(const QString& text) {
    return toSingle(readNumber(text));
}

bool readBoolean(const QString& text) {
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

std::optional<QColor> readColor(const QString& text) {
    if (text.isEmpty())
        return QColor();
    const QColor color = QColor::fromString(text);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<QImage> readPicture(const QString& text) {
    QByteArray base64 = text.toLatin1();
    base64.removeIf([](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; });
    if (base64.isEmpty())
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QImage image;
    if (!image.loadFromData(*decoded))
        return std::nullopt;
    return image;
}

QString integerText(qint64 value) {
    return QString::number(value);
}

QString doubleText(double value) {
    return shortestText(value);
}

QString singleText(float value) {
    const QString text = shortestText(value);
    // The reader goes through a double, and a few shortest texts round differently on that road
    // (7.038531e-26 is one): for those the exact double text of the single is stored.
    const float back = readSingle(text);
    if (back == value || (std::isnan(back) && std::isnan(value)))
        return text;
    return shortestText(static_cast<double>(value));
}

QString booleanText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString colorText(const QColor& value) {
    return value.isValid() ? value.name(QColor::HexArgb) : QString();
}

std::optional<QString> pictureText(const QImage& value) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!value.save(&buffer, "PNG"))
        return std::nullopt;
    const QByteArray base64 = png.toBase64();
    QByteArray lines;
    lines.reserve(base64.size() + base64.size() / kBase64LineLength * 2 + 2);
    for (qsizetype i = 0; i < base64.size(); i += kBase64LineLength) {
        if (i > 0)
            lines.append("\r\n");
        lines.append(base64.mid(i, kBase64LineLength));
    }
    return QString::fromLatin1(lines);
}

}  // namespace quorvane::stored_text
