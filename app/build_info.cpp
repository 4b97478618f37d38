#include "build_info.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <vector>

namespace {

std::optional<std::int64_t> recordedMoment;

// The medium date and time text of a wall-clock moment. The count is already local time, so
// it is formatted in UTC to keep ICU from shifting it by the time zone a second time.
QString mediumText(std::int64_t moment, const QString& localeName) {
    const UDate millis = static_cast<double>(moment - kSeconds1904To1970) * 1000.0;
    const QByteArray locale = localeName.toUtf8();
    UErrorCode status = U_ZERO_ERROR;
    static const UChar utc[] = u"UTC";
    UDateFormat* format =
        udat_open(UDAT_MEDIUM, UDAT_MEDIUM, locale.constData(), utc, -1, nullptr, -1, &status);
    if (U_FAILURE(status) || format == nullptr) {
        return {};
    }
    std::vector<UChar> buffer(64);
    status = U_ZERO_ERROR;
    int32_t length = udat_format(format, millis, buffer.data(), static_cast<int32_t>(buffer.size()),
                                 nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        buffer.resize(static_cast<std::size_t>(length) + 1);
        status = U_ZERO_ERROR;
        length = udat_format(format, millis, buffer.data(), static_cast<int32_t>(buffer.size()),
                             nullptr, &status);
    }
    udat_close(format);
    if (U_FAILURE(status)) {
        return {};
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), length);
}

}  // namespace

void setBuildMoment(std::optional<std::int64_t> moment) {
    recordedMoment = moment;
}

std::optional<std::int64_t> buildMoment() {
    return recordedMoment;
}

QString compilerText() {
#if defined(__clang__)
    return QStringLiteral("Clang %1.%2.%3")
        .arg(__clang_major__)
        .arg(__clang_minor__)
        .arg(__clang_patchlevel__);
#elif defined(__GNUC__)
    return QStringLiteral("GCC %1.%2.%3")
        .arg(__GNUC__)
        .arg(__GNUC_MINOR__)
        .arg(__GNUC_PATCHLEVEL__);
#elif defined(_MSC_FULL_VER)
    return QStringLiteral("MSVC %1").arg(_MSC_FULL_VER);
#else
    return QStringLiteral("an unknown compiler");
#endif
}

QString builtText(std::int64_t moment, const QString& localeName) {
    QString text = mediumText(moment, localeName);
    if (text.isEmpty()) {
        // ICU could not format: fall back to the ISO form rather than an empty date.
        constexpr std::int64_t day = 86400;
        const std::int64_t days = (moment - kSeconds1904To1970) / day;
        const QDate date = QDate(1970, 1, 1).addDays(days);
        const QTime time = QTime(0, 0).addSecs(static_cast<int>(moment % day));
        text = date.toString(Qt::ISODate) + QLatin1Char(' ') + time.toString(Qt::ISODate);
    }
    const QStringList pieces = text.split(QLatin1Char(','));
    QString date = pieces.value(0).trimmed();
    if (pieces.size() > 1) {
        date += QStringLiteral(", ") + pieces.value(1).trimmed();
    }
    return QStringLiteral("Built ") + date + QStringLiteral(" with ") + compilerText();
}

QString dateLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        QString name = qEnvironmentVariable(variable);
        if (name.isEmpty()) {
            continue;
        }
        const qsizetype end = name.indexOf(QRegularExpression(QStringLiteral("[.@]")));
        if (end >= 0) {
            name.truncate(end);
        }
        if (name == QLatin1String("C") || name == QLatin1String("POSIX")) {
            return QStringLiteral("en_US_POSIX");
        }
        if (!name.isEmpty()) {
            return name;
        }
    }
    return QLocale::system().name();
}

QString builtText() {
    if (!recordedMoment) {
        return QStringLiteral("Built with ") + compilerText();
    }
    return builtText(*recordedMoment, dateLocaleName());
}
