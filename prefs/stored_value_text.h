#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <optional>

// How each typed value is written to the text of its row and read back from it. Pure
// functions: the store only moves these texts in and out of the file.
namespace quorvane::stored_text {

// The leading number of a text: "." as decimal point in every locale, leading blanks skipped,
// trailing text ignored, 0 when the text does not start with a number. Out of range gives
// ±infinity or a signed zero.
double readNumber(const QString& text);
// readNumber truncated toward zero and saturated at the 64-bit limits; NaN reads as 0.
qint64 readInteger(const QString& text);
// readNumber rounded to the nearest single.
float readSingle(const QString& text);
// True exactly for "TRUE" in any letter case.
bool readBoolean(const QString& text);
// Empty text is the invalid colour (what colorText writes for it); nullopt when the text is
// no colour at all.
std::optional<QColor> readColor(const QString& text);
// Base64 (blanks and line breaks skipped) of a picture file; nullopt when it is none.
std::optional<QImage> readPicture(const QString& text);

QString integerText(qint64 value);
// The shortest text that reads back to the same value.
QString doubleText(double value);
// The shortest text that readSingle turns back into the same value.
QString singleText(float value);
QString booleanText(bool value);  // "True" or "False"
// "#AARRGGBB" in lower case; empty for an invalid colour.
QString colorText(const QColor& value);
// PNG in Base64, lines of 76 characters separated by CR LF; nullopt when the picture cannot
// be encoded.
std::optional<QString> pictureText(const QImage& value);

}  // namespace quorvane::stored_text
