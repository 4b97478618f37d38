/*
 * Tests readCommandLine(), which turns an argument list into a request: either run the program, or
 * print something and exit with a status. The tests cover the three outcomes in turn: a normal
 * start with empty output and error, an answer on output with status 0, and a usage error with
 * status 2. Since the function returns its texts instead of printing them, each case is a plain
 * comparison.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "command_line.h"

namespace {

// Puts a full path in front, since the first argument is taken as the program's name. The help
// test relies on this path being shortened to "quorvane".
CommandLineRequest read(const QStringList& arguments) {
    return readCommandLine(QStringList{QStringLiteral("/usr/bin/quorvane")} + arguments);
}

std::string text(const QString& value) {
    return value.toStdString();
}

}  // namespace

TEST(CommandLine, TheProgramStartsWithNoOptionsOrWithQtsOwn) {
    // Qt's own options may have one or two dashes, and a value may follow "=" or be the next
    // argument. In the second case "offscreen" has to be consumed with -platform, or it would be
    // refused as a stray argument.
    const QStringList cases[] = {
        {},
        {QStringLiteral("-platform"), QStringLiteral("offscreen")},
        {QStringLiteral("--platform"), QStringLiteral("xcb")},
        {QStringLiteral("-style=fusion")},
        {QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("-reverse")},
        {QStringLiteral("-session"), QStringLiteral("1a2b_3c"), QStringLiteral("-nograb")},
        {QStringLiteral("-qwindowgeometry"), QStringLiteral("900x450+10+10")},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(text(arguments.join(QLatin1Char(' '))));
        const CommandLineRequest request = read(arguments);
        EXPECT_TRUE(request.run);
        EXPECT_TRUE(request.output.isEmpty()) << text(request.output);
        EXPECT_TRUE(request.error.isEmpty()) << text(request.error);
    }
    // No argument list at all (not even the program's name) is not an error either.
    EXPECT_TRUE(readCommandLine({}).run);
}

TEST(CommandLine, VersionAndHelpAnswerOnStandardOutput) {
    for (const char* option : {"--version", "-v"}) {
        const CommandLineRequest request = read({QString::fromLatin1(option)});
        EXPECT_FALSE(request.run) << option;
        EXPECT_EQ(request.exitStatus, 0) << option;
        // Adjacent string literals are joined at compile time, so the version macro has to expand
        // to a quoted string.
        EXPECT_EQ(text(request.output), "Quorvane " QUORVANE_PROJECT_VERSION "\n") << option;
        EXPECT_TRUE(request.error.isEmpty()) << option;
    }
    for (const char* option : {"--help", "-h"}) {
        const CommandLineRequest request = read({QString::fromLatin1(option)});
        EXPECT_FALSE(request.run) << option;
        EXPECT_EQ(request.exitStatus, 0) << option;
        EXPECT_TRUE(request.error.isEmpty()) << option;
        // The program's own name, not a placeholder or its whole path; Qt's options unlisted.
        EXPECT_TRUE(request.output.startsWith(QStringLiteral("Usage: quorvane [options]\n")))
            << text(request.output);
        EXPECT_TRUE(request.output.contains(QStringLiteral("-v, --version")));
        EXPECT_FALSE(request.output.contains(QStringLiteral("platformtheme")));
    }
    // Help wins over the version when both are asked for.
    EXPECT_TRUE(read({QStringLiteral("--version"), QStringLiteral("--help")})
                    .output.startsWith(QStringLiteral("Usage: ")));
}

TEST(CommandLine, WhatItCannotReadIsAUsageErrorNamingTheCulprit) {
    struct Case {
        QStringList arguments;
        const char* message;
    };
    // The message names an unknown option without its dashes, but keeps them as typed for a
    // missing or unexpected value. After "--" nothing counts as an option any more, so "--help"
    // there is a stray argument and brings up no help.
    const Case cases[] = {
        {{QStringLiteral("--bogus")}, "Unknown option 'bogus'."},
        {{QStringLiteral("-x")}, "Unknown option 'x'."},
        // A mistake next to --help is still reported rather than hidden by the help.
        {{QStringLiteral("--help"), QStringLiteral("--bogus")}, "Unknown option 'bogus'."},
        {{QStringLiteral("--version=2")}, "Unexpected value after '--version'."},
        {{QStringLiteral("-platform")}, "Missing value after '-platform'."},
        {{QStringLiteral("patterns.txt")}, "Unexpected argument 'patterns.txt'."},
        {{QStringLiteral("--"), QStringLiteral("--help")}, "Unexpected argument '--help'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.arguments.join(QLatin1Char(' '))));
        const CommandLineRequest request = read(c.arguments);
        EXPECT_FALSE(request.run);
        EXPECT_EQ(request.exitStatus, 2);
        EXPECT_TRUE(request.output.isEmpty()) << text(request.output);
        // For "-x" the whole text is "quorvane: Unknown option 'x'." followed by the hint line,
        // each ending in a newline.
        EXPECT_EQ(text(request.error), std::string("quorvane: ") + c.message +
                                           "\nTry 'quorvane --help' for more information.\n");
    }
}
