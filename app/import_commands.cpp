#include "import_commands.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>
#include <vector>

#include "character_list.h"
#include "code_sheet.h"
#include "font_import.h"
#include "image_import.h"
#include "import_sets.h"
#include "pattern.h"
#include "project_file.h"

namespace {

using quorvane::CodeLanguage;
using quorvane::DisplayDescription;

constexpr int kBadFileStatus = 1;

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A whole number in `low`..`high` (decimal, or hexadecimal after 0x), or nothing.
std::optional<long> boundedNumber(const QString& text, long low, long high) {
    bool ok = false;
    const long value = text.trimmed().toLong(&ok, 0);
    if (!ok || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// "WxH" (x, X or ×) as a grid, or nothing when it is no size or not a grid size.
std::optional<DisplayDescription> gridSize(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,4})\\s*[xX\u00D7]\\s*(\\d{1,4})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return DisplayDescription::grid(match.captured(1).toInt(), match.captured(2).toInt());
}

QString gridSizeProblem(const char* option, const QString& text) {
    return QStringLiteral("%1 takes WIDTHxHEIGHT with sides of 1 to %2 LEDs, not '%3'.")
        .arg(QLatin1String(option))
        .arg(DisplayDescription::kMaxGridSide)
        .arg(text);
}

// A code point as a range end: a number (decimal, 0x hexadecimal, U+hexadecimal) or a single
// character standing for itself.
std::optional<char32_t> rangeEnd(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String("U+"), Qt::CaseInsensitive)) {
        bool ok = false;
        const uint value = trimmed.mid(2).toUInt(&ok, 16);
        return ok && value <= 0x10FFFF ? std::optional<char32_t>(value) : std::nullopt;
    }
    if (const std::optional<long> value = boundedNumber(trimmed, 0, 0x10FFFF)) {
        return static_cast<char32_t>(*value);
    }
    const QList<uint> points = trimmed.toUcs4();
    return points.size() == 1 ? std::optional<char32_t>(points.first()) : std::nullopt;
}

// "FIRST-LAST" or a single code point.
std::optional<std::vector<char32_t>> characterRange(const QString& text) {
    const qsizetype dash = text.indexOf(QLatin1Char('-'), 1);
    const std::optional<char32_t> first = rangeEnd(dash < 0 ? text : text.left(dash));
    const std::optional<char32_t> last = dash < 0 ? first : rangeEnd(text.mid(dash + 1));
    if (!first || !last || *first > *last) {
        return std::nullopt;
    }
    return quorvane::characterRange(*first, *last);
}

// What both commands share after their own options were read.
struct Output {
    CodeLanguage language = CodeLanguage::C;
    bool delays = false;
    std::string codeName;
    QString codeFile;
    QString projectFile;
};

class CommandLine {
  public:
    CommandLine(const QStringList& arguments, QString command)
        : command_(std::move(command)),
          help_({QStringLiteral("h"), QStringLiteral("help")},
                QStringLiteral("Show this help and exit.")),
          threshold_({QStringLiteral("t"), QStringLiteral("threshold")},
                     QStringLiteral("An LED lights where the brightness is above T (0-255, "
                                    "default 127)."),
                     QStringLiteral("T")),
          language_({QStringLiteral("l"), QStringLiteral("language")},
                    QStringLiteral("The code's language: c (the default), cpp, arduino, python, "
                                   "micropython, rust or asm."),
                    QStringLiteral("LANG")),
          name_({QStringLiteral("n"), QStringLiteral("name")},
                QStringLiteral("The array's name (default: the command's name)."),
                QStringLiteral("NAME")),
          output_({QStringLiteral("o"), QStringLiteral("output")},
                  QStringLiteral("Write the code to FILE (replaced as a whole) in place of "
                                 "standard output."),
                  QStringLiteral("FILE")),
          project_({QStringLiteral("p"), QStringLiteral("project")},
                   QStringLiteral("Also write a project file to go on editing; without "
                                  "--output, no code is written."),
                   QStringLiteral("FILE")) {
        program_ = QFileInfo(arguments.first()).fileName();
        if (program_.isEmpty()) {
            program_ = QStringLiteral("quorvane");
        }
        rest_ = arguments.mid(2);
        rest_.prepend(program_);
        parser_.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
        parser_.addOption(help_);
    }

    QCommandLineParser& parser() { return parser_; }
    void addCommonOptions() {
        for (const QCommandLineOption* option :
             {&threshold_, &language_, &name_, &output_, &project_}) {
            parser_.addOption(*option);
        }
    }

    // Parses; a result when the command ends here (help, a usage error).
    std::optional<ProjectCommandResult> parse(const char* what) {
        if (!parser_.parse(rest_)) {
            return usage(parser_.errorText());
        }
        if (parser_.isSet(help_)) {
            QString text = parser_.helpText();
            // Qt writes a placeholder for the program's name when no application object exists.
            text.replace(QStringLiteral("<executable_name>"),
                         program_ + QLatin1Char(' ') + command_);
            return ProjectCommandResult{0, text.toUtf8(), {}};
        }
        const QStringList positional = parser_.positionalArguments();
        if (positional.isEmpty()) {
            return usage(QStringLiteral("No %1 given.").arg(QLatin1String(what)));
        }
        if (positional.size() > 1) {
            return usage(QStringLiteral("Unexpected argument '%1'.").arg(positional.at(1)));
        }
        for (const QCommandLineOption* option :
             {&threshold_, &language_, &name_, &output_, &project_}) {
            if (parser_.values(*option).size() > 1) {
                return usage(
                    QStringLiteral("--%1 is given once at most.").arg(option->names().constLast()));
            }
        }
        return std::nullopt;
    }

    ProjectCommandResult usage(const QString& problem) const {
        return commandUsageError(program_, command_, problem);
    }
    QString input() const { return parser_.positionalArguments().constFirst(); }

    // --threshold, or nothing after a usage error in `failed`.
    std::optional<int> threshold(std::optional<ProjectCommandResult>& failed) const {
        if (!parser_.isSet(threshold_)) {
            return 127;
        }
        const std::optional<long> value = boundedNumber(parser_.value(threshold_), 0, 255);
        if (!value) {
            failed = usage(QStringLiteral("--threshold takes a number from 0 to 255, not '%1'.")
                               .arg(parser_.value(threshold_)));
            return std::nullopt;
        }
        return static_cast<int>(*value);
    }

    // --language, --name, --output and --project, checked against each other and the input.
    std::optional<Output> output(std::optional<ProjectCommandResult>& failed) const {
        Output out;
        if (parser_.isSet(language_)) {
            const std::optional<CodeLanguage> language =
                codeLanguageFromWord(parser_.value(language_));
            if (!language) {
                failed =
                    usage(QStringLiteral("Unknown language '%1'.").arg(parser_.value(language_)));
                return std::nullopt;
            }
            out.language = *language;
        }
        out.codeName = parser_.value(name_).toStdString();
        if (parser_.isSet(name_)) {
            if (const std::string problem = quorvane::nameProblem(out.language, out.codeName);
                !problem.empty()) {
                failed = usage(QStringLiteral("--name '%1' in %2: %3")
                                   .arg(parser_.value(name_),
                                        fromUtf8(std::string(quorvane::languageName(out.language))),
                                        fromUtf8(problem)));
                return std::nullopt;
            }
        }
        out.codeFile = parser_.value(output_);
        out.projectFile = parser_.value(project_);
        const QString files[] = {out.codeFile, out.projectFile};
        for (const QString& file : files) {
            if (isSameFile(file, input())) {
                failed = usage(
                    QStringLiteral("'%1' is the input itself; it is left as it is.").arg(file));
                return std::nullopt;
            }
        }
        if (!out.codeFile.isEmpty() &&
            (out.codeFile == out.projectFile || isSameFile(out.codeFile, out.projectFile))) {
            failed = usage(QStringLiteral("--output and --project name the same file."));
            return std::nullopt;
        }
        return out;
    }

  private:
    QString program_;
    QString command_;
    QStringList rest_;
    QCommandLineParser parser_;
    QCommandLineOption help_;
    QCommandLineOption threshold_;
    QCommandLineOption language_;
    QCommandLineOption name_;
    QCommandLineOption output_;
    QCommandLineOption project_;
};

QString warningLines(const std::vector<std::string>& warnings) {
    QString lines;
    for (const std::string& warning : warnings) {
        lines += QStringLiteral("quorvane: warning: ") + fromUtf8(warning) + QLatin1Char('\n');
    }
    return lines;
}

ProjectCommandResult failure(const QString& warnings, const std::string& error) {
    return {kBadFileStatus, {}, warnings + QStringLiteral("quorvane: ") + fromUtf8(error) + '\n'};
}

// Writes what `output` asks for; the code goes to standard output when no file was named.
ProjectCommandResult writeOutputs(const QString& id, const quorvane::PatternSet& set,
                                  const Output& output, QString warnings) {
    const std::unique_ptr<Document> document =
        importedSetDocument(id, set, output.language, output.codeName, output.delays);
    const QByteArray code = QByteArray::fromStdString(document->code(document->codeExport()));
    if (!output.projectFile.isEmpty()) {
        if (const QString problem = quorvane::writeProjectFile(output.projectFile, *document);
            !problem.isEmpty()) {
            return {kBadFileStatus, {}, warnings + QStringLiteral("quorvane: ") + problem + '\n'};
        }
    }
    if (!output.codeFile.isEmpty()) {
        if (const QString problem = quorvane::writeFileAtomically(output.codeFile, code);
            !problem.isEmpty()) {
            return {kBadFileStatus, {}, warnings + QStringLiteral("quorvane: ") + problem + '\n'};
        }
        return {0, {}, warnings};
    }
    return {0, output.projectFile.isEmpty() ? code : QByteArray(), warnings};
}

ProjectCommandResult runFont(const QStringList& arguments) {
    CommandLine line(arguments, QStringLiteral("font"));
    QCommandLineParser& parser = line.parser();
    const QCommandLineOption size({QStringLiteral("s"), QStringLiteral("size")},
                                  QStringLiteral("The font's size in pixels (1-256); a bitmap "
                                                 "font takes its nearest size."),
                                  QStringLiteral("N"));
    const QCommandLineOption range(
        {QStringLiteral("r"), QStringLiteral("range")},
        QStringLiteral("The characters FIRST-LAST (numbers, 0x or U+ hexadecimal, or "
                       "characters; default 32-126)."),
        QStringLiteral("FIRST-LAST"));
    const QCommandLineOption chars({QStringLiteral("c"), QStringLiteral("chars")},
                                   QStringLiteral("The characters of TEXT, in its order."),
                                   QStringLiteral("TEXT"));
    const QCommandLineOption cell(QStringLiteral("cell"),
                                  QStringLiteral("Each glyph's cell in LEDs (default N x N)."),
                                  QStringLiteral("WxH"));
    const QCommandLineOption centre({QStringLiteral("centre"), QStringLiteral("center")},
                                    QStringLiteral("Centre the glyphs in their cells in place "
                                                   "of aligning them left."));
    parser.addPositionalArgument(QStringLiteral("FONT"),
                                 QStringLiteral("A font file (TTF, OTF, BDF, PCF, ...) or the "
                                                "name of an installed family."));
    for (const QCommandLineOption* option : {&size, &range, &chars, &cell, &centre}) {
        parser.addOption(*option);
    }
    line.addCommonOptions();
    if (std::optional<ProjectCommandResult> done = line.parse("font")) {
        return std::move(*done);
    }
    for (const QCommandLineOption* option : {&size, &range, &chars, &cell}) {
        if (parser.values(*option).size() > 1) {
            return line.usage(
                QStringLiteral("--%1 is given once at most.").arg(option->names().constLast()));
        }
    }

    quorvane::FontImportOptions options;
    if (!parser.isSet(size)) {
        return line.usage(QStringLiteral("font needs --size N."));
    }
    const std::optional<long> pixels =
        boundedNumber(parser.value(size), 1, quorvane::kMaxFontPixelSize);
    if (!pixels) {
        return line.usage(QStringLiteral("--size takes a number of pixels from 1 to %1, not '%2'.")
                              .arg(quorvane::kMaxFontPixelSize)
                              .arg(parser.value(size)));
    }
    options.pixelSize = static_cast<int>(*pixels);
    if (parser.isSet(range) && parser.isSet(chars)) {
        return line.usage(QStringLiteral("--range and --chars cannot be given together."));
    }
    if (parser.isSet(range)) {
        std::optional<std::vector<char32_t>> characters = characterRange(parser.value(range));
        if (!characters || characters->empty()) {
            return line.usage(
                QStringLiteral("--range takes FIRST-LAST with FIRST not after LAST, not '%1'.")
                    .arg(parser.value(range)));
        }
        options.characters = std::move(*characters);
    } else if (parser.isSet(chars)) {
        quorvane::CharacterList list =
            quorvane::charactersFromText(parser.value(chars).toStdString());
        if (!list.error.empty()) {
            return line.usage(QStringLiteral("--chars: ") + fromUtf8(list.error));
        }
        options.characters = std::move(list.characters);
    }
    std::optional<DisplayDescription> grid;
    if (parser.isSet(cell)) {
        grid = gridSize(parser.value(cell));
        if (!grid) {
            return line.usage(gridSizeProblem("--cell", parser.value(cell)));
        }
    } else {
        const int side = std::min(options.pixelSize, DisplayDescription::kMaxGridSide);
        grid = DisplayDescription::grid(side, side);
    }
    if (parser.isSet(centre)) {
        options.alignment = quorvane::GlyphAlignment::Centre;
    }
    std::optional<ProjectCommandResult> failed;
    const std::optional<int> threshold = line.threshold(failed);
    const std::optional<Output> output = threshold ? line.output(failed) : std::nullopt;
    if (failed) {
        return std::move(*failed);
    }
    options.threshold = *threshold;

    // A name that is a file (or looks like a path) is read as one; any other is a family.
    const QString font = line.input();
    const bool isFile = QFileInfo::exists(font) || font.contains(QLatin1Char('/'));
    const quorvane::FontImportResult imported =
        isFile ? quorvane::importFontFile(font.toStdString(), *grid, options)
               : quorvane::importInstalledFont(font.toStdString(), *grid, options);
    if (!imported.ok()) {
        return failure({}, imported.error);
    }
    const quorvane::ImportedSet taken = quorvane::glyphSet(imported, *grid, *grid);
    return writeOutputs(QStringLiteral("font"), taken.set, *output,
                        warningLines(imported.warnings) + warningLines(taken.warnings));
}

ProjectCommandResult runImage(const QStringList& arguments) {
    CommandLine line(arguments, QStringLiteral("image"));
    QCommandLineParser& parser = line.parser();
    const QCommandLineOption size({QStringLiteral("s"), QStringLiteral("size")},
                                  QStringLiteral("The grid in LEDs, e.g. 8x8 (sides of 1 to "
                                                 "64)."),
                                  QStringLiteral("WxH"));
    const QCommandLineOption fit(QStringLiteral("fit"),
                                 QStringLiteral("Show the whole picture, its aspect kept (the "
                                                "default)."));
    const QCommandLineOption fill(QStringLiteral("fill"),
                                  QStringLiteral("Cover the whole grid, its aspect kept; what "
                                                 "sticks out is cut off."));
    const QCommandLineOption pixel(QStringLiteral("pixel"),
                                   QStringLiteral("One pixel per LED from the top left."));
    const QCommandLineOption dither(QStringLiteral("dither"),
                                    QStringLiteral("Error diffusion: grey areas become a mix of "
                                                   "lit and dark LEDs."));
    const QCommandLineOption invert(QStringLiteral("invert"),
                                    QStringLiteral("Light the dark pixels in place of the "
                                                   "bright ones."));
    const QCommandLineOption delays(QStringLiteral("delays"),
                                    QStringLiteral("Also write how long each frame shows, in "
                                                   "milliseconds, as a second array."));
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A picture (PNG, BMP, GIF, JPEG, ...); an "
                                                "animation gives one frame each."));
    for (const QCommandLineOption* option :
         {&size, &fit, &fill, &pixel, &dither, &invert, &delays}) {
        parser.addOption(*option);
    }
    line.addCommonOptions();
    if (std::optional<ProjectCommandResult> done = line.parse("picture")) {
        return std::move(*done);
    }
    if (!parser.isSet(size)) {
        return line.usage(QStringLiteral("image needs --size WxH."));
    }
    if (parser.values(size).size() > 1) {
        return line.usage(QStringLiteral("--size is given once at most."));
    }
    const std::optional<DisplayDescription> grid = gridSize(parser.value(size));
    if (!grid) {
        return line.usage(gridSizeProblem("--size", parser.value(size)));
    }
    quorvane::ImageImportOptions options;
    if (int(parser.isSet(fit)) + int(parser.isSet(fill)) + int(parser.isSet(pixel)) > 1) {
        return line.usage(QStringLiteral("Only one of --fit, --fill and --pixel can be given."));
    }
    options.scaling = parser.isSet(fill)    ? quorvane::ImageScaling::Fill
                      : parser.isSet(pixel) ? quorvane::ImageScaling::PixelForPixel
                                            : quorvane::ImageScaling::Fit;
    if (parser.isSet(dither)) {
        options.tone.method = quorvane::ToneMethod::FloydSteinberg;
    }
    options.tone.invert = parser.isSet(invert);
    std::optional<ProjectCommandResult> failed;
    const std::optional<int> threshold = line.threshold(failed);
    const std::optional<Output> output = threshold ? line.output(failed) : std::nullopt;
    if (failed) {
        return std::move(*failed);
    }
    options.tone.threshold = *threshold;

    const quorvane::ImageImportResult imported =
        quorvane::importImageFile(line.input().toStdString(), *grid, options);
    if (!imported.ok()) {
        return failure({}, imported.error);
    }
    // An animation cut to the frames a set holds would play as another one: the warning says
    // so, and nothing is written.
    if (imported.frames.size() >= static_cast<std::size_t>(quorvane::kMaxImageFrames) &&
        !imported.warnings.empty()) {
        for (const std::string& warning : imported.warnings) {
            if (warning.rfind("The animation has ", 0) == 0) {
                return failure({}, warning);
            }
        }
    }
    const quorvane::ImportedSet taken = quorvane::frameSet(imported, *grid);
    Output written = *output;
    written.delays = parser.isSet(delays);
    return writeOutputs(QStringLiteral("image"), taken.set, written,
                        warningLines(imported.warnings) + warningLines(taken.warnings));
}

}  // namespace

std::unique_ptr<Document> importedSetDocument(const QString& id, const quorvane::PatternSet& set,
                                              CodeLanguage language, const std::string& codeName,
                                              bool delays) {
    auto document = std::make_unique<Document>();
    const int module = document->addDisplay(id, set.desc()).index.value_or(-1);
    document->addSet(module, set);
    if (!set.empty()) {
        document->setPattern(module, set.entries().front().pattern.bits());
    }
    document->setCodeExport(quorvane::CodeExport::Sets);
    document->setCodeLanguage(language);
    document->setCodeName(module, codeName);
    document->setFrameDelaysExported(delays);
    return document;
}

QString importCommandsHelp() {
    return QStringLiteral(
        "  font FONT --size N [--range FIRST-LAST | --chars TEXT] [--cell WxH]\n"
        "       [--threshold T] [--centre] [--language LANG] [--name NAME]\n"
        "       [--output FILE] [--project FILE]\n"
        "        Write the glyphs of a font file or installed family as one array, a\n"
        "        row value per line of each cell (leftmost LED the most significant bit).\n"
        "  image FILE --size WxH [--fit | --fill | --pixel] [--dither] [--threshold T]\n"
        "       [--invert] [--delays] [--language LANG] [--name NAME] [--output FILE]\n"
        "       [--project FILE]\n"
        "        Write a picture (each frame of an animation) as one array; --delays adds\n"
        "        the frames' delays in milliseconds as a second array.\n"
        "  --project FILE also writes a project file to go on editing (without --output,\n"
        "  in place of the code). Exit status: 0 done (warnings on standard error), 1 a font\n"
        "  or picture that cannot be used or an output that cannot be written, 2 bad usage.\n");
}

std::optional<ProjectCommandResult> runImportCommand(const QStringList& arguments) {
    if (arguments.size() < 2) {
        return std::nullopt;
    }
    if (arguments.at(1) == QLatin1String("font")) {
        return runFont(arguments);
    }
    if (arguments.at(1) == QLatin1String("image")) {
        return runImage(arguments);
    }
    return std::nullopt;
}
