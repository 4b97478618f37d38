#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include "app.h"
#include "import_commands.h"
#include "project_commands.h"

namespace {

// The options that QGuiApplication, QApplication and the xcb platform take out of the
// arguments themselves. They are accepted here and left to the application object.
void addQtOptions(QCommandLineParser& parser) {
    const QString withValue = QStringLiteral(
        "platform platformpluginpath platformtheme plugin qwindowgeometry qwindowicon "
        "qwindowtitle session style stylesheet qmljsdebugger display name visual geometry icon "
        "title");
    const QString flags = QStringLiteral("reverse widgetcount testability nograb dograb sync");
    for (const QString& name : withValue.split(QLatin1Char(' '))) {
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString& name : flags.split(QLatin1Char(' '))) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

}  // namespace

CommandLineRequest readCommandLine(const QStringList& arguments) {
    CommandLineRequest request;
    // Without an argument list there is nothing to read, not even the program's name.
    if (arguments.isEmpty()) {
        return request;
    }
    QString program = QFileInfo(arguments.first()).fileName();
    if (program.isEmpty()) {
        program = QStringLiteral("quorvane");
    }

    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform xcb, -style=fusion).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Gives the bitmasks that light chosen elements of LED displays: a seven-segment\n"
        "digit, a fifteen-segment digit and an 8 x 8 dot matrix, in binary, hexadecimal or\n"
        "decimal notation, and modules of segment digits, dot matrices and character cells.\n"
        "\n"
        "quorvane FILE opens the project FILE (.quorvane) in the module window."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    addQtOptions(parser);

    QString problem;
    if (!parser.parse(arguments)) {
        problem = parser.errorText();
    } else if (const QStringList given = parser.positionalArguments(); !given.isEmpty()) {
        const QString& first = given.first();
        const bool project = first.endsWith(QStringLiteral(".quorvane"), Qt::CaseInsensitive) ||
                             QFileInfo(first).isFile();
        if (!project) {
            problem = QStringLiteral("Unexpected argument '%1'.").arg(first);
        } else if (given.size() > 1) {
            problem = QStringLiteral("Unexpected argument '%1'.").arg(given.at(1));
        } else {
            request.projectFile = first;
        }
    }
    if (!problem.isEmpty()) {
        request.run = false;
        request.exitStatus = kUsageErrorStatus;
        request.error = program + QStringLiteral(": ") + problem + QStringLiteral("\nTry '") +
                        program + QStringLiteral(" --help' for more information.\n");
    } else if (parser.isSet(help)) {
        // Qt writes a placeholder for the program's name when no application object exists.
        request.run = false;
        request.output = parser.helpText();
        request.output.replace(QStringLiteral("<executable_name>"), program);
        request.output += QStringLiteral(
            "\nThe standard Qt options, such as -platform and -style, are accepted too.\n");
        request.output += projectCommandsHelp();
        request.output += importCommandsHelp();
    } else if (parser.isSet(version)) {
        request.run = false;
        request.output = QString::fromLatin1(App::kApplication) + QLatin1Char(' ') +
                         QString::fromLatin1(App::kVersion) + QLatin1Char('\n');
    }
    return request;
}
