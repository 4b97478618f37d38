#include "project_commands.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

#include "code_sheet.h"
#include "code_text.h"
#include "history.h"
#include "pattern.h"
#include "project_file.h"
#include "wiring.h"

namespace {

using quorvane::CodeLanguage;
using quorvane::DisplayDescription;

constexpr int kBadFileStatus = 1;
constexpr int kUsageStatus = 2;

bool isWindowDisplay(const Document::Display& shown, const char* id,
                     const DisplayDescription& desc) {
    return shown.id == QLatin1String(id) && shown.desc == desc && shown.set.has_value();
}

// The main window's three displays get their code from the code sheet, as Document::code
// writes them.
std::array<std::string, 3> windowCodes(const Document& document) {
    const quorvane::CodeSheet sheet = document.codeSheet();
    if (sheet.exported == quorvane::CodeExport::Sets) {
        return quorvane::setsCodeParts(sheet, *document.display(Document::kDigit1)->set,
                                       *document.display(Document::kDigit2)->set,
                                       *document.display(Document::kMatrix)->set);
    }
    const quorvane::BitPattern patterns[] = {document.pattern(Document::kDigit1),
                                             document.pattern(Document::kDigit2),
                                             document.pattern(Document::kMatrix)};
    return quorvane::patternsCodeParts(sheet, quorvane::windowState(patterns));
}

struct Usage {
    QString command;  // "export", "check" or "list"
    QString project;
    QStringList modules;
    std::optional<CodeLanguage> language;
    QString output;
};

QString kindAndSize(const DisplayDescription& desc) {
    if (desc.isGrid()) {
        return QStringLiteral("grid\t%1 x %2").arg(desc.columns()).arg(desc.rows());
    }
    return QStringLiteral("%1-segment\t%2 %3")
        .arg(QString::fromUtf8(quorvane::segmentSetWord(desc.segmentSet()).data()))
        .arg(desc.digits())
        .arg(desc.digits() == 1 ? QStringLiteral("digit") : QStringLiteral("digits"));
}

QString quoted(const QString& text) {
    return QStringLiteral("\u201C%1\u201D").arg(text);
}

// The code export writes for the modules asked for (all when none), or the reason why not.
struct Generated {
    std::vector<ModuleCode> parts;
    std::string code;
    QString error;
    int status = 0;
};
Generated generate(Document& document, const Usage& usage) {
    Generated out;
    if (usage.language) {
        document.setCodeLanguage(*usage.language);
    }
    const CodeLanguage language = document.codeSheet().style.language;
    for (const QString& wanted : usage.modules) {
        if (document.indexOf(wanted) < 0) {
            out.error = usage.project + QStringLiteral(": there is no module ") + quoted(wanted);
            out.status = kUsageStatus;
            return out;
        }
    }
    // A name the language refuses would be replaced by a default one: the firmware would not
    // find the array it asks for.
    for (int k = 0; k < document.displayCount(); ++k) {
        const Document::Display& shown = *document.display(k);
        if (!usage.modules.isEmpty() && !usage.modules.contains(shown.id)) {
            continue;
        }
        if (const std::string problem = quorvane::nameProblem(language, shown.codeName);
            !shown.codeName.empty() && !problem.empty()) {
            out.error = usage.project + QStringLiteral(": module ") + quoted(shown.id) +
                        QStringLiteral(": code name ") +
                        quoted(QString::fromStdString(shown.codeName)) + QStringLiteral(" in ") +
                        QString::fromUtf8(quorvane::languageName(language).data()) +
                        QStringLiteral(": ") + QString::fromStdString(problem);
            out.status = kBadFileStatus;
            return out;
        }
    }
    for (ModuleCode& part : moduleCodes(document)) {
        if (usage.modules.isEmpty() || usage.modules.contains(part.module)) {
            if (!out.code.empty()) {
                out.code += '\n';
            }
            out.code += part.code;
            out.parts.push_back(std::move(part));
        }
    }
    return out;
}

ProjectCommandResult runCommand(const Usage& usage) {
    const quorvane::ProjectLoad load = quorvane::readProjectFile(usage.project);
    QString warnings;
    for (const QString& warning : load.warnings) {
        warnings += QStringLiteral("quorvane: warning: ") + warning + QLatin1Char('\n');
    }
    if (!load.document) {
        return {kBadFileStatus, {}, warnings + QStringLiteral("quorvane: ") + load.error + '\n'};
    }
    Document& document = *load.document;
    if (usage.command == QLatin1String("list")) {
        QString lines;
        for (int k = 0; k < document.displayCount(); ++k) {
            const Document::Display& shown = *document.display(k);
            lines += shown.id + QLatin1Char('\t') + kindAndSize(shown.desc) + QLatin1Char('\n');
        }
        return {0, lines.toUtf8(), warnings};
    }
    const Generated generated = generate(document, usage);
    if (!generated.error.isEmpty()) {
        return {generated.status,
                {},
                warnings + QStringLiteral("quorvane: ") + generated.error + QLatin1Char('\n')};
    }
    const QByteArray code = QByteArray::fromStdString(generated.code);
    if (usage.command == QLatin1String("export")) {
        if (usage.output.isEmpty()) {
            return {0, code, warnings};
        }
        if (isSameFile(usage.output, usage.project)) {
            return {kUsageStatus,
                    {},
                    warnings + QStringLiteral("quorvane: ") + usage.output +
                        QStringLiteral(": is the project itself; it is left as it is\n")};
        }
        if (const QString problem = quorvane::writeFileAtomically(usage.output, code);
            !problem.isEmpty()) {
            return {kBadFileStatus, {}, warnings + QStringLiteral("quorvane: ") + problem + '\n'};
        }
        return {0, {}, warnings};
    }

    // check
    const QString prefix = QStringLiteral("quorvane: ") + usage.output + QStringLiteral(": ");
    const QFileInfo info(usage.output);
    if (!info.exists()) {
        return {kBadFileStatus,
                {},
                warnings + prefix + QStringLiteral("no such file; export writes it\n")};
    }
    if (!info.isFile()) {
        return {kBadFileStatus, {}, warnings + prefix + QStringLiteral("not a regular file\n")};
    }
    QFile file(usage.output);
    if (!file.open(QIODevice::ReadOnly)) {
        return {kBadFileStatus, {}, warnings + prefix + file.errorString() + QLatin1Char('\n')};
    }
    // Longer than the expected code means different; no need to read it all.
    const QByteArray written = file.read(code.size() + 1);
    if (written == code) {
        return {0, {}, warnings};
    }
    QString differs;
    for (const ModuleCode& part : generated.parts) {
        if (!written.contains(QByteArray::fromStdString(part.code))) {
            differs += prefix + QStringLiteral("module ") + quoted(part.module) +
                       QStringLiteral(" differs from what export would write\n");
        }
    }
    if (differs.isEmpty()) {
        differs = prefix + QStringLiteral("differs from what export would write\n");
    }
    return {kBadFileStatus, {}, warnings + differs};
}

}  // namespace

ProjectCommandResult commandUsageError(const QString& program, const QString& command,
                                       const QString& problem) {
    return {kUsageStatus,
            {},
            program + QLatin1Char(' ') + command + QStringLiteral(": ") + problem +
                QStringLiteral("\nTry '") + program + QLatin1Char(' ') + command +
                QStringLiteral(" --help' for more information.\n")};
}

std::optional<CodeLanguage> codeLanguageFromWord(const QString& word) {
    if (word == QLatin1String("cpp")) {
        return CodeLanguage::C;
    }
    return quorvane::languageFromKey(word.toStdString());
}

bool isSameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() &&
           first.canonicalFilePath() == second.canonicalFilePath();
}

std::vector<ModuleCode> moduleCodes(const Document& document) {
    std::vector<ModuleCode> parts;
    int first = 0;
    if (document.displayCount() >= 3 &&
        isWindowDisplay(*document.display(0), "d1", DisplayDescription::sevenSegmentDigit()) &&
        isWindowDisplay(*document.display(1), "d2", DisplayDescription::fifteenElementDigit()) &&
        isWindowDisplay(*document.display(2), "mt", DisplayDescription::matrix8x8())) {
        std::array<std::string, 3> codes = windowCodes(document);
        for (int k = 0; k < 3; ++k) {
            parts.push_back(
                {document.display(k)->id, std::move(codes[static_cast<std::size_t>(k)])});
        }
        first = 3;
    }
    for (int k = first; k < document.displayCount(); ++k) {
        parts.push_back({document.display(k)->id, document.moduleCode(k, document.codeExport())});
    }
    return parts;
}

QString projectCommandsHelp() {
    return QStringLiteral(
        "\nCommands (they need no display and leave the preferences alone):\n"
        "  export PROJECT [--module NAME]... [--language LANG] [--output FILE]\n"
        "        Write the code of the project's modules (all, or those named) to\n"
        "        standard output or FILE.\n"
        "  check PROJECT --output FILE [--module NAME]... [--language LANG]\n"
        "        Exit 1 and name the modules that differ when FILE is not what export\n"
        "        would write.\n"
        "  list PROJECT\n"
        "        Print the project's modules with their kind and size.\n"
        "  LANG is c, cpp, arduino, python, micropython, rust or asm. Exit status: 0 done,\n"
        "  1 a project that cannot be read or used (check: FILE differs), 2 bad usage.\n");
}

std::optional<ProjectCommandResult> runProjectCommand(const QStringList& arguments) {
    if (arguments.size() < 2) {
        return std::nullopt;
    }
    const QString command = arguments.at(1);
    const bool list = command == QLatin1String("list");
    if (!list && command != QLatin1String("export") && command != QLatin1String("check")) {
        return std::nullopt;
    }
    QString program = QFileInfo(arguments.first()).fileName();
    if (program.isEmpty()) {
        program = QStringLiteral("quorvane");
    }

    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption module(
        {QStringLiteral("m"), QStringLiteral("module")},
        QStringLiteral("Only the module NAME (may be given more than once)."),
        QStringLiteral("NAME"));
    const QCommandLineOption language(
        {QStringLiteral("l"), QStringLiteral("language")},
        QStringLiteral("The code's language in place of the project's: c, cpp, arduino, "
                       "python, micropython, rust or asm."),
        QStringLiteral("LANG"));
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        command == QLatin1String("check")
            ? QStringLiteral("The file that export wrote, to compare.")
            : QStringLiteral("Write the code to FILE (replaced as a whole) in place of "
                             "standard output."),
        QStringLiteral("FILE"));
    parser.addOption(help);
    if (!list) {
        parser.addOption(module);
        parser.addOption(language);
        parser.addOption(output);
    }
    parser.addPositionalArgument(QStringLiteral("PROJECT"),
                                 QStringLiteral("The project file (.quorvane)."));

    QStringList rest = arguments.mid(2);
    rest.prepend(program);
    if (!parser.parse(rest)) {
        return commandUsageError(program, command, parser.errorText());
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // Qt writes a placeholder for the program's name when no application object exists.
        text.replace(QStringLiteral("<executable_name>"), program + QLatin1Char(' ') + command);
        return ProjectCommandResult{0, text.toUtf8(), {}};
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        return commandUsageError(program, command, QStringLiteral("No project file given."));
    }
    if (positional.size() > 1) {
        return commandUsageError(program, command,
                                 QStringLiteral("Unexpected argument '%1'.").arg(positional.at(1)));
    }
    Usage usage{command, positional.first(), {}, std::nullopt, {}};
    if (!list) {
        usage.modules = parser.values(module);
        const QStringList outputs = parser.values(output);
        const QStringList languages = parser.values(language);
        if (outputs.size() > 1 || languages.size() > 1) {
            return commandUsageError(
                program, command,
                QStringLiteral("--output and --language are given once at most."));
        }
        usage.output = outputs.value(0);
        if (!languages.isEmpty()) {
            usage.language = codeLanguageFromWord(languages.first());
            if (!usage.language) {
                return commandUsageError(
                    program, command,
                    QStringLiteral("Unknown language '%1'.").arg(languages.first()));
            }
        }
        if (command == QLatin1String("check") && usage.output.isEmpty()) {
            return commandUsageError(program, command,
                                     QStringLiteral("check needs --output FILE."));
        }
    }
    return runCommand(usage);
}
