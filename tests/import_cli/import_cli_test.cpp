#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "code_sheet.h"
#include "font_import.h"
#include "gif_writer.h"
#include "pattern.h"
#include "png_header.h"
#include "project_file.h"
#include "project_test_util.h"

namespace {

using quorvane::DisplayDescription;

QProcessEnvironment headless(const QString& home) {
    QProcessEnvironment environment = headlessEnvironment(home);
    // Qt says on standard error which plugins it loads: a platform plugin must not be one.
    environment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    return environment;
}

// A grid row as the module's default wiring gives it: column 0 the most significant bit.
unsigned rowValue(const quorvane::BitPattern& pattern, const DisplayDescription& grid, int row) {
    unsigned value = 0;
    for (int column = 0; column < grid.columns(); ++column) {
        value = value << 1 | (pattern.test(row * grid.columns() + column) ? 1u : 0u);
    }
    return value;
}

class ImportCommandLine : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    ProgramRun quorvane(const QStringList& arguments) const {
        ProgramRun run = runProgram(QStringLiteral(QUORVANE_PROGRAM), arguments,
                                    headless(dir_.path()), dir_.path());
        EXPECT_FALSE(run.err.contains("platforms/")) << run.err.toStdString();
        // Only the command's own lines stay, without Qt's plugin messages.
        QByteArray own;
        for (const QByteArray& line : run.err.split('\n')) {
            if (line.startsWith("quorvane")) {
                own += line + '\n';
            }
        }
        run.err = own;
        return run;
    }
    ProgramRun tool(const QString& program, const QStringList& arguments) const {
        return runProgram(program, arguments, QProcessEnvironment::systemEnvironment(),
                          dir_.path());
    }
    // What a C program prints, compiled with warnings as errors; the compiler's complaint when
    // it does not compile.
    std::string compiledOutput(const char* source) const {
        if (!writeBytes(path("print.c"), source)) {
            return "print.c not written";
        }
        const ProgramRun compiled =
            tool(QStringLiteral("gcc"),
                 {QStringLiteral("-Wall"), QStringLiteral("-Wextra"), QStringLiteral("-Werror"),
                  QStringLiteral("print.c"), QStringLiteral("-o"), QStringLiteral("print")});
        if (compiled.status != 0) {
            return compiled.err.toStdString();
        }
        return tool(path("print"), {}).out.toStdString();
    }

    QTemporaryDir dir_;
};

TEST_F(ImportCommandLine, FontCompilesToTheLibrarysGlyphsAndMatchesTheDocument) {
    const QString font = QStringLiteral(QUORVANE_DEJAVU_MONO);
    const ProgramRun run = quorvane({QStringLiteral("font"), font, QStringLiteral("--size"),
                                     QStringLiteral("8"), QStringLiteral("--cell"),
                                     QStringLiteral("5x8"), QStringLiteral("-o"), path("font.h")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray());
    // Some glyphs are taller than 8 LEDs at 8 px: said, with the size at which all fit.
    EXPECT_TRUE(run.err.startsWith("quorvane: warning: At 8 px 16 glyphs do not fit the 5 "))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("The largest size at which all fit is 7 px."));
    const QByteArray code = fileBytes(path("font.h"));
    EXPECT_TRUE(code.contains("},  // A\n")) << code.toStdString();

    // The same inputs through the import library and a document as the program builds it.
    const DisplayDescription grid = *DisplayDescription::grid(5, 8);
    quorvane::FontImportOptions options;
    options.pixelSize = 8;
    const quorvane::FontImportResult glyphs =
        quorvane::importFontFile(font.toStdString(), grid, options);
    ASSERT_TRUE(glyphs.ok()) << glyphs.error;
    ASSERT_EQ(glyphs.entries.size(), 95u);
    quorvane::PatternSet set(grid);
    for (const quorvane::ImportedGlyph& glyph : glyphs.entries) {
        ASSERT_TRUE(set.add(*quorvane::Pattern::fromBits(grid, glyph.pattern), glyph.name));
    }
    Document document;
    const int module = *document.addDisplay(QStringLiteral("font"), grid).index;
    ASSERT_TRUE(document.addSet(module, set));
    document.setCodeExport(quorvane::CodeExport::Sets);
    EXPECT_EQ(code.toStdString(), document.code(quorvane::CodeExport::Sets));

    std::string expected = "95";
    for (int row = 0; row < 8; ++row) {
        expected += ' ';
        expected += std::to_string(rowValue(glyphs.entries['A' - 32].pattern, grid, row));
    }
    ASSERT_NE(expected, "95 0 0 0 0 0 0 0 0");
    EXPECT_EQ(compiledOutput(R"(#include <stdint.h>
#include <stdio.h>
#include "font.h"
int main(void) {
    printf("%u", (unsigned)(sizeof font / sizeof font[0]));
    for (int row = 0; row < 8; ++row) {
        printf(" %u", (unsigned)font['A' - 32][row]);
    }
    return 0;
}
)"),
              expected);

    // The installed family gives the same code on standard output.
    const ProgramRun family = quorvane({QStringLiteral("font"), QStringLiteral("DejaVu Sans Mono"),
                                        QStringLiteral("--size"), QStringLiteral("8"),
                                        QStringLiteral("--cell"), QStringLiteral("5x8")});
    ASSERT_EQ(family.status, 0) << family.err.toStdString();
    EXPECT_EQ(family.out, code);
}

TEST_F(ImportCommandLine, MissingGlyphsAreListedAndTheRestWritten) {
    const ProgramRun run =
        quorvane({QStringLiteral("font"), QStringLiteral(QUORVANE_DEJAVU_MONO),
                  QStringLiteral("-s"), QStringLiteral("8"), QStringLiteral("--cell"),
                  QStringLiteral("5x8"), QStringLiteral("--chars"),
                  QString::fromUtf8("A\xEE\x80\x80"
                                    "B"),
                  QStringLiteral("-l"), QStringLiteral("python"), QStringLiteral("--name"),
                  QStringLiteral("glyphs")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("quorvane: warning: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("has no glyph for 1 of the characters")) << run.err.toStdString();
    ASSERT_TRUE(writeBytes(path("glyphs.py"), run.out));
    const ProgramRun printed =
        tool(QStringLiteral("python3"),
             {QStringLiteral("-c"), QStringLiteral("import glyphs; print(len(glyphs.glyphs))")});
    EXPECT_EQ(printed.out.toStdString(), "2\n") << run.out.toStdString();
}

TEST_F(ImportCommandLine, ImageRowsAndAProjectToGoOnEditing) {
    // 8 x 4: the left three columns white, one white dot at row 3, column 7; the rest black.
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 3; ++x) {
            picture.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    picture.setPixel(7, 3, qRgb(200, 200, 200));
    ASSERT_TRUE(picture.save(path("logo.png")));

    const QStringList base{QStringLiteral("image"),   path("logo.png"),
                           QStringLiteral("--size"),  QStringLiteral("8x4"),
                           QStringLiteral("--pixel"), QStringLiteral("--language"),
                           QStringLiteral("python")};
    const ProgramRun run =
        quorvane(base + QStringList{QStringLiteral("--project"), path("logo.quorvane"),
                                    QStringLiteral("-o"), path("logo.py")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const ProgramRun inverted = quorvane(base + QStringList{QStringLiteral("--invert")});
    ASSERT_EQ(inverted.status, 0) << inverted.err.toStdString();
    ASSERT_TRUE(writeBytes(path("inverted.py"), inverted.out));
    const ProgramRun printed =
        tool(QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import logo, inverted; print(logo.image, inverted.image)")});
    EXPECT_EQ(printed.out.toStdString(), "[[224, 224, 224, 225]] [[31, 31, 31, 30]]\n")
        << printed.err.toStdString();

    // The project reads back, is valid, and exports the same code.
    EXPECT_EQ(schemaProblems({path("logo.quorvane")}), QByteArray());
    const quorvane::ProjectLoad load = quorvane::readProjectFile(path("logo.quorvane"));
    ASSERT_TRUE(load.document) << load.error.toStdString();
    EXPECT_EQ(load.document->displayCount(), 1);
    EXPECT_EQ(load.document->set(0)->size(), 1u);
    EXPECT_EQ(load.document->code(load.document->codeExport()),
              fileBytes(path("logo.py")).toStdString());
    const ProgramRun exported = quorvane({QStringLiteral("export"), path("logo.quorvane")});
    EXPECT_EQ(exported.out, fileBytes(path("logo.py")));

    // --project alone writes no code.
    const ProgramRun projectOnly =
        quorvane(base + QStringList{QStringLiteral("-p"), path("again.quorvane")});
    EXPECT_EQ(projectOnly.status, 0);
    EXPECT_EQ(projectOnly.out, QByteArray());
    EXPECT_EQ(fileBytes(path("again.quorvane")), fileBytes(path("logo.quorvane")));
}

TEST_F(ImportCommandLine, AnimationFramesInOrder) {
    quorvane::test::GifWriter gif(2, 1, {{0, 0, 0}, {255, 255, 255}});
    gif.add({{1, 0}, 10});
    gif.add({{0, 1}, 20});
    ASSERT_TRUE(writeBytes(path("blink.gif"), QByteArray::fromStdString(gif.finish())));
    const ProgramRun run =
        quorvane({QStringLiteral("image"), path("blink.gif"), QStringLiteral("--size"),
                  QStringLiteral("2x1"), QStringLiteral("-l"), QStringLiteral("rust")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("    0b00000010,  // frame 1\n    0b00000001,  // frame 2\n"))
        << run.out.toStdString();
}

TEST_F(ImportCommandLine, AnimationDelaysAsASecondArrayAndInTheProject) {
    quorvane::test::GifWriter gif(3, 2, {{0, 0, 0}, {255, 255, 255}});
    gif.add({{1, 0, 0, 0, 0, 1}, 12});
    gif.add({{0, 1, 0, 0, 1, 0}, 250});
    ASSERT_TRUE(writeBytes(path("wave.gif"), QByteArray::fromStdString(gif.finish())));
    const QStringList base{QStringLiteral("image"),  path("wave.gif"),
                           QStringLiteral("--size"), QStringLiteral("3x2"),
                           QStringLiteral("--name"), QStringLiteral("wave")};
    const ProgramRun plain = quorvane(base);
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    EXPECT_FALSE(plain.out.contains("delays")) << plain.out.toStdString();
    const ProgramRun run =
        quorvane(base + QStringList{QStringLiteral("--delays"), QStringLiteral("-o"),
                                    path("wave.h"), QStringLiteral("-p"), path("wave.quorvane")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Rows with the left LED the most significant bit; GIF delays are in hundredths.
    EXPECT_EQ(compiledOutput(R"(#include <stdint.h>
#include <stdio.h>
#include "wave.h"
int main(void) {
    for (unsigned k = 0; k < sizeof wave / sizeof wave[0]; ++k) {
        printf("%u %u %u;", (unsigned)wave[k][0], (unsigned)wave[k][1], (unsigned)wave_delays[k]);
    }
    return 0;
}
)"),
              "4 1 120;2 2 2500;");

    // The project keeps the delays and the choice to export them.
    EXPECT_EQ(schemaProblems({path("wave.quorvane")}), QByteArray());
    const quorvane::ProjectLoad load = quorvane::readProjectFile(path("wave.quorvane"));
    ASSERT_TRUE(load.document) << load.error.toStdString();
    ASSERT_EQ(load.document->set(0)->size(), 2u);
    EXPECT_EQ(load.document->set(0)->get(1)->delayMs, 2500);
    EXPECT_EQ(quorvane({QStringLiteral("export"), path("wave.quorvane")}).out,
              fileBytes(path("wave.h")));
}

TEST_F(ImportCommandLine, BadInputsAreSaidWithTheirExitStatus) {
    const QString font = QStringLiteral(QUORVANE_DEJAVU_MONO);
    const QByteArray whole = fileBytes(font);
    ASSERT_TRUE(writeBytes(path("cut.ttf"), whole.left(whole.size() / 3)));
    ASSERT_TRUE(writeBytes(path("text.ttf"), "not a font\n"));
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::white);
    ASSERT_TRUE(small.save(path("small.png")));
    const QByteArray png = fileBytes(path("small.png"));
    ASSERT_TRUE(writeBytes(path("cut.png"), png.left(png.size() / 2)));
    ASSERT_TRUE(writeBytes(path("huge.png"), quorvane::test::pngHeaderOnly(20000, 20000)));
    quorvane::test::GifWriter many(2, 2, {{0, 0, 0}, {255, 255, 255}});
    for (int i = 0; i < 10000; ++i) {
        many.add({{static_cast<std::uint8_t>(i & 1), 0, 0, 1}, 2});
    }
    ASSERT_TRUE(writeBytes(path("many.gif"), QByteArray::fromStdString(many.finish())));

    const QStringList fontBase{QStringLiteral("font"), font, QStringLiteral("--size"),
                               QStringLiteral("8")};
    const QStringList imageBase{QStringLiteral("image"), path("small.png"),
                                QStringLiteral("--size"), QStringLiteral("4x4")};
    struct Case {
        QStringList arguments;
        int status;
        const char* said;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("font"), font}, 2, "font needs --size N"},
        {{QStringLiteral("font"), font, QStringLiteral("-s"), QStringLiteral("300")},
         2,
         "from 1 to 256, not '300'"},
        {fontBase + QStringList{QStringLiteral("--range"), QStringLiteral("90-65")}, 2,
         "--range takes FIRST-LAST"},
        {fontBase + QStringList{QStringLiteral("-r"), QStringLiteral("65-70"), QStringLiteral("-c"),
                                QStringLiteral("AB")},
         2, "cannot be given together"},
        {fontBase + QStringList{QStringLiteral("--cell"), QStringLiteral("5x99")}, 2,
         "sides of 1 to 64 LEDs"},
        {fontBase + QStringList{QStringLiteral("--language"), QStringLiteral("cobol")}, 2,
         "Unknown language 'cobol'"},
        {fontBase + QStringList{QStringLiteral("--name"), QStringLiteral("int")}, 2,
         "--name 'int'"},
        {fontBase + QStringList{QStringLiteral("--threshold"), QStringLiteral("256")}, 2,
         "--threshold takes a number from 0 to 255"},
        {fontBase + QStringList{QStringLiteral("-o"), font}, 2, "is the input itself"},
        {fontBase + QStringList{QStringLiteral("extra")}, 2, "Unexpected argument 'extra'"},
        {{QStringLiteral("image"), path("small.png")}, 2, "image needs --size WxH"},
        {imageBase + QStringList{QStringLiteral("--fit"), QStringLiteral("--fill")}, 2,
         "Only one of --fit, --fill and --pixel"},
        {{QStringLiteral("image"), QStringLiteral("--size"), QStringLiteral("8x8")},
         2,
         "No picture given"},

        {{QStringLiteral("font"), path("none.ttf"), QStringLiteral("-s"), QStringLiteral("8")},
         1,
         "There is no file"},
        {{QStringLiteral("font"), path("cut.ttf"), QStringLiteral("-s"), QStringLiteral("8")},
         1,
         "cut.ttf"},
        {{QStringLiteral("font"), path("text.ttf"), QStringLiteral("-s"), QStringLiteral("8")},
         1,
         "is not a font that can be read"},
        {{QStringLiteral("font"), QStringLiteral("No Such Family Anywhere"), QStringLiteral("-s"),
          QStringLiteral("8")},
         1,
         "No installed font is called"},
        {{QStringLiteral("image"), path("cut.png"), QStringLiteral("--size"),
          QStringLiteral("4x4")},
         1,
         "cannot be read"},
        {{QStringLiteral("image"), path("huge.png"), QStringLiteral("--size"),
          QStringLiteral("8x8")},
         1,
         "is 20000 \u00D7 20000 pixels"},
        {{QStringLiteral("image"), path("many.gif"), QStringLiteral("--size"),
          QStringLiteral("2x2")},
         1,
         "only the first 256"},
        {imageBase + QStringList{QStringLiteral("-o"), path("no/such/folder/out.h")}, 1, "out.h"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = quorvane(c.arguments);
        const std::string shown = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.status, c.status) << shown << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << shown << "\n" << run.err.toStdString();
        EXPECT_EQ(run.out, QByteArray()) << shown;
    }
    EXPECT_FALSE(QFileInfo::exists(path("out.h")));
}

}  // namespace
