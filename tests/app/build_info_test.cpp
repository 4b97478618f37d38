/*
 * Checks the "Built ..." text at three levels: builtText() with a locale passed in,
 * dateLocaleName() reading the locale from the environment, and the app's getBuiltStr(), which
 * joins the two with the recorded moment. The expected date text comes from ICU at run time in the
 * first test and is written out in the later ones. Two tests change process-wide environment
 * variables, so they save the values first and put them back at the end.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <unicode/udat.h>

#include "app_fixture.h"
#include "build_info.h"

namespace {

// 12 June 2024, 23:16:48 local time, counted from 1904.
constexpr std::int64_t kMoment = 3801079008;

// ICU's own medium date and time text for the wall-clock moment.
QString icuMedium(const char* locale) {
    // ICU calls do nothing when handed a status that already holds a failure, so it has to start
    // as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* format =
        udat_open(UDAT_MEDIUM, UDAT_MEDIUM, locale, u"UTC", -1, nullptr, -1, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    UChar buffer[256];
    // UDate counts milliseconds from 1970, while kMoment counts seconds from 1904; 2082844800 is
    // the number of seconds between the two. 3801079008 becomes 1718234208, which read in UTC is
    // 23:16:48 on 12 June 2024, so no time zone shifts the wall clock.
    const UDate when = (static_cast<double>(kMoment) - 2082844800.0) * 1000.0;
    const int32_t length = udat_format(format, when, buffer, 256, nullptr, &status);
    udat_close(format);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
}

}  // namespace

TEST(BuildInfo, MediumTextIsSplitAtItsCommasInEveryLocale) {
    struct Case {
        const char* locale;
        bool hasComma;
    };
    // ja_JP and sv_SE put no comma in the medium text; ar_EG uses the Arabic comma U+060C.
    const Case cases[] = {{"en_US", true},  {"de_DE", true},  {"ja_JP", false},
                          {"sv_SE", false}, {"ar_EG", false}, {"fr_FR", true}};
    const QString tail = QStringLiteral(" with ") + compilerText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const QString medium = icuMedium(c.locale);
        ASSERT_FALSE(medium.isEmpty());
        // This stops the test before pieces[1] is read below, which would be out of range if a
        // locale expected to have a comma had none.
        ASSERT_EQ(medium.contains(QLatin1Char(',')), c.hasComma) << medium.toStdString();
        const QStringList pieces = medium.split(QLatin1Char(','));
        const QString expected =
            QStringLiteral("Built ") +
            (c.hasComma ? pieces[0].trimmed() + QStringLiteral(", ") + pieces[1].trimmed()
                        : medium.trimmed()) +
            tail;
        EXPECT_EQ(builtText(kMoment, QString::fromLatin1(c.locale)), expected);
    }
}

// The US text has two commas, as in "Jun 12, 2024, 11:16:48 PM". Only the first two pieces are
// kept, "Jun 12" and "2024", so the third piece with the time is lost.
TEST(BuildInfo, UsEnglishDropsTheTimeOfDay) {
    const QString text = builtText(kMoment, QStringLiteral("en_US"));
    EXPECT_EQ(text, QStringLiteral("Built Jun 12, 2024 with ") + compilerText());
    EXPECT_FALSE(text.contains(QStringLiteral("11:16")));
}

TEST(BuildInfo, CompilerTextNamesTheCompilerAndItsVersion) {
    const QString compiler = compilerText();
#if defined(__clang__)
    EXPECT_TRUE(compiler.startsWith(QStringLiteral("Clang "))) << compiler.toStdString();
#elif defined(__GNUC__)
    // GCC's own version string begins with the three numbers.
    EXPECT_EQ(compiler,
              QStringLiteral("GCC ") + QString::fromLatin1(__VERSION__).section(' ', 0, 0));
#endif
    // Holds for both compilers: one word, a space and exactly three dotted numbers, with nothing
    // after them.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\S+ \\d+\\.\\d+\\.\\d+$")).match(compiler).hasMatch())
        << compiler.toStdString();
}

TEST(BuildInfo, DateLocaleFollowsTheTimeFormatSettings) {
    struct Case {
        const char* all;
        const char* time;
        const char* lang;
        const char* expected;
    };
    // The first non-empty value wins, in the order LC_ALL, LC_TIME, LANG, and anything from the
    // dot on is cut off. "C" and "POSIX" count as set, so en_GB in LANG is not reached in the
    // fourth case.
    const Case cases[] = {
        {"", "de_DE.UTF-8", "en_US.UTF-8", "de_DE"},
        {"ja_JP.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "ja_JP"},
        {"", "", "fr_FR.UTF-8@euro", "fr_FR"},
        {"", "C.UTF-8", "en_GB.UTF-8", "en_US_POSIX"},
        {"POSIX", "", "", "en_US_POSIX"},
    };
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_TIME"), qgetenv("LANG")};
    for (const Case& c : cases) {
        qputenv("LC_ALL", c.all);
        qputenv("LC_TIME", c.time);
        qputenv("LANG", c.lang);
        EXPECT_EQ(dateLocaleName(), QString::fromLatin1(c.expected))
            << c.all << " / " << c.time << " / " << c.lang;
    }
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_TIME", saved[1]);
    qputenv("LANG", saved[2]);
}

TEST_F(AppTest, BuiltTextShowsTheRecordedMomentInTheUsersLocale) {
    struct Case {
        std::optional<std::int64_t> moment;
        const char* timeLocale;
        const char* expected;
    };
    // de_DE puts a comma between date and time, so the time of day stays in its text.
    const Case cases[] = {
        {kMoment, "en_US.UTF-8", "Built Jun 12, 2024 with "},
        {kMoment, "de_DE.UTF-8", "Built 12.06.2024, 23:16:48 with "},
        {kMoment + 86400 * 200, "en_GB.UTF-8", "Built 29 Dec 2024, 23:16:48 with "},
        {std::nullopt, "de_DE.UTF-8", "Built with "},
    };
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_TIME")};
    // LC_ALL outranks LC_TIME, so a value from the caller's environment would hide the locales set
    // below.
    qunsetenv("LC_ALL");
    // The third moment lies 200 days after 12 June 2024, which is 29 December at the same time of
    // day. With no moment, date and locale drop out and only the compiler remains.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeLocale);
        qputenv("LC_TIME", c.timeLocale);
        setBuildMoment(c.moment);
        EXPECT_EQ(app->getBuiltStr().toStdString(),
                  (QString::fromUtf8(c.expected) + compilerText()).toStdString());
    }
    setBuildMoment(std::nullopt);
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_TIME", saved[1]);
}
