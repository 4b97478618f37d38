// The font and picture imports as the user takes them: through the module set panel's
// buttons and the dialogs, into a document of modules, compared with the command line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bdf_writer.h"
#include "document.h"
#include "font_import_dialog.h"
#include "gif_writer.h"
#include "grid_art.h"
#include "image_import_dialog.h"
#include "module_set_panel.h"
#include "panel_test_util.h"
#include "png_header.h"

namespace {

using panel_test::named;
using panel_test::RecordingHost;
using quorvane::DisplayDescription;
using quorvane::test::gridArt;

// Both the dialog and the command line program are given this path, so tests that use it need the
// font installed at exactly this place.
const QString kMono = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");

// Finds the first entry with the name and gives null when there is none, so callers check the
// result before they read the pattern.
const quorvane::PatternEntry* entryNamed(const quorvane::PatternSet& set, const std::string& name) {
    for (const quorvane::PatternEntry& entry : set.entries()) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// Sets up a document, a panel working on it and a host that records the status texts. A test adds
// a module, opens a dialog with open(), sets options by the names of the controls, and then either
// waits with settle() and reads the message or finishes with take(), which waits by itself.
class ImportDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Widgets cannot be created before the application object, so this comes ahead of the
        // panel.
        panel_test::ensureApplication();
        ASSERT_TRUE(dir.isValid());
        document = std::make_unique<Document>();
        document->setCodeExport(quorvane::CodeExport::Sets);
        panel = std::make_unique<ModuleSetPanel>(document.get(), &host);
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Adds the module and also selects it, because the panel's import buttons act on the selected
    // display. The index returned is the one the document uses for its sets.
    int addModule(const char* id, const DisplayDescription& desc) {
        const int display = *document->addDisplay(QString::fromLatin1(id), desc).index;
        panel->setSelectedDisplay(display);
        return display;
    }
    // The assertions leave only this helper when they fail, not the test that called it. The file
    // is closed when it goes out of scope, so its bytes are on disk before a dialog or the program
    // reads it.
    void writeFile(const QString& file, const std::string& bytes) const {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
    }

    // Opens the dialog with the panel's button.
    template <typename Dialog>
    Dialog* open(const QString& button) {
        auto* b = named<QPushButton>(*panel, button);
        // An expectation and a null return are used here because a fatal assertion cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(b != nullptr && b->isEnabled()) << button.toStdString();
        if (b == nullptr) {
            return nullptr;
        }
        // A dialog taken before goes first (it deletes itself once closed).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // With no earlier dialog of this type left under the panel, the one found after the click
        // must be the one the click opened.
        EXPECT_EQ(panel->findChild<Dialog*>(), nullptr);
        b->click();
        // The click has returned by now while the dialog is still open, so the test can go on to
        // drive it. The result is null if no dialog was opened.
        return panel->findChild<Dialog*>();
    }
    // Waits for the preview of the options as they are now.
    static void settle(ImportDialog* dialog) { QTRY_VERIFY_WITH_TIMEOUT(!dialog->busy(), 20000); }
    // Takes the import as a user would. It waits first, since whether the options can be imported
    // is known once the preview is done, and a refusal fails with the dialog's own message.
    static void take(ImportDialog* dialog) {
        settle(dialog);
        ASSERT_TRUE(dialog->canImport()) << dialog->message().toStdString();
        named<QPushButton>(*dialog, QStringLiteral("Import"))->click();
    }
    // Selects the file source before entering the path. The preview is not awaited here, so
    // callers settle or take before they look at the result.
    void chooseFontFile(FontImportDialog* dialog, const QString& file) const {
        named<QRadioButton>(*dialog, QStringLiteral("From a font file"))->setChecked(true);
        named<QLineEdit>(*dialog, QStringLiteral("Font file"))->setText(file);
    }

    // The code the command line writes for these arguments.
    QByteArray commandLineCode(const QStringList& arguments) const {
        // Runs the program in the temporary directory and returns its standard output alone; the
        // standard error goes into the failure text when the exit code is not 0.
        QProcess run;
        run.setWorkingDirectory(dir.path());
        run.start(QStringLiteral(QUORVANE_PROGRAM), arguments);
        EXPECT_TRUE(run.waitForFinished(60000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        return run.readAllStandardOutput();
    }

    // Members are destroyed in reverse order, so the panel goes before the host and the document
    // it points to, and the directory with the test files goes last. Keep this order when adding
    // members.
    QTemporaryDir dir;
    std::unique_ptr<Document> document;
    RecordingHost host;
    std::unique_ptr<ModuleSetPanel> panel;
};

TEST_F(ImportDialogsTest, DejaVuSansMonoIntoCharacterCellsAsOneChangeAfterThePreview) {
    // The shape of a single cell, used to draw the imported bits as rows of text; the module
    // itself is made of one such character cell.
    const DisplayDescription cell = *DisplayDescription::grid(5, 8);
    const int font =
        *document->addModule(*quorvane::ModuleDescription::characterCells("font", 1).module).index;
    panel->setSelectedDisplay(font);
    EXPECT_FALSE(named<QPushButton>(*panel, QStringLiteral("Import image…"))->isEnabled());
    auto* dialog = open<FontImportDialog>(QStringLiteral("Import font…"));
    ASSERT_NE(dialog, nullptr);
    chooseFontFile(dialog, kMono);
    settle(dialog);
    // The whole set is previewed on the module's shape, with what did not fit said and the
    // size at which all would; the module is untouched until it is taken.
    auto* preview = named<QListView>(*dialog, QStringLiteral("Preview"));
    ASSERT_NE(preview, nullptr);
    // 95 is the number of printable ASCII characters, 32 to 126, which the dialog offers without
    // any character option being set.
    EXPECT_EQ(preview->model()->rowCount(), 95);
    EXPECT_TRUE(
        dialog->message().contains(QStringLiteral("95 glyphs from \u201CDejaVu Sans Mono "
                                                  "Book\u201D at 8 px.")))
        << dialog->message().toStdString();
    EXPECT_TRUE(
        dialog->message().contains(QStringLiteral("The largest size at which all fit is "
                                                  "7 px.")))
        << dialog->message().toStdString();
    EXPECT_TRUE(document->set(font)->empty());
    // Counted after the module was added, so the difference measured below belongs to the import
    // alone.
    const std::size_t steps = document->history().undoCount();
    take(dialog);

    const quorvane::PatternSet* set = document->set(font);
    // Fatal, because the lines below read entries of the set.
    ASSERT_EQ(set->size(), 95u);
    struct Expected {
        std::string name;
        std::vector<std::string_view> art;
    };
    // Each picture is eight rows of five, top row first, with # for a lit element. The foot of the
    // A is in the sixth row and the tail of the g reaches the eighth, so a glyph shifted up or
    // down would show.
    const Expected expected[] = {
        {"A", {"..##.", "..##.", "..##.", "..##.", ".####", ".#..#", ".....", "....."}},
        {"g", {".....", ".....", "..###", ".#..#", ".#..#", "..###", "....#", ".###."}},
        {"|", {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "....."}},
    };
    for (const Expected& e : expected) {
        const quorvane::PatternEntry* entry = entryNamed(*set, e.name);
        ASSERT_NE(entry, nullptr) << e.name;
        EXPECT_EQ(gridArt(entry->pattern.bits(), cell), gridArt(e.art)) << e.name;
    }
    EXPECT_EQ(set->get(0)->name, "blank");
    EXPECT_EQ(host.statuses.back(),
              QStringLiteral("The set of \u201Cfont\u201D now holds the 95 entries imported."));
    // One step of the history.
    EXPECT_EQ(document->history().undoCount(), steps + 1);
    // Undoing once must remove all 95 entries and redoing once must bring them back, which fails
    // if the import is recorded entry by entry.
    ASSERT_TRUE(document->undo());
    EXPECT_TRUE(document->set(font)->empty());
    ASSERT_TRUE(document->redo());
    EXPECT_EQ(document->set(font)->size(), 95u);

    // On a module of eight cells each glyph takes the first cell of its entry.
    const int lcd =
        *document->addModule(*quorvane::ModuleDescription::characterCells("lcd", 8).module).index;
    // The module was added to the document directly, without the helper that selects it, so the
    // panel still points at the first one until this call.
    panel->setSelectedDisplay(lcd);
    dialog = open<FontImportDialog>(QStringLiteral("Import font…"));
    ASSERT_NE(dialog, nullptr);
    chooseFontFile(dialog, kMono);
    named<QRadioButton>(*dialog, QStringLiteral("Typed characters"))->setChecked(true);
    named<QLineEdit>(*dialog, QStringLiteral("Characters"))->setText(QStringLiteral("|"));
    take(dialog);
    ASSERT_EQ(document->set(lcd)->size(), 1u);
    const DisplayDescription row = document->display(lcd)->desc;
    // Eight cells of five columns make rows of 40: three characters for the start of the bar and
    // 37 dark ones. The bar fills seven rows and the eighth is dark, as in the single cell above.
    const std::string bar = "..#" + std::string(37, '.');
    const std::string dark(40, '.');
    EXPECT_EQ(gridArt(document->set(lcd)->get(0)->pattern.bits(), row),
              gridArt({bar, bar, bar, bar, bar, bar, bar, dark}));
}

TEST_F(ImportDialogsTest, FontsIntoADotMatrixGiveTheCodeOfTheCommandLine) {
    // The name matches the first argument of the command line below, since the code is compared as
    // a whole and carries the name of the array.
    addModule("font", *DisplayDescription::grid(5, 8));
    auto* dialog = open<FontImportDialog>(QStringLiteral("Import font…"));
    ASSERT_NE(dialog, nullptr);
    chooseFontFile(dialog, kMono);
    // Centring and the threshold of 90 are set here and repeated as --centre and --threshold 90
    // below; a change to one side needs the same change on the other.
    named<QComboBox>(*dialog, QStringLiteral("Alignment"))
        ->setCurrentText(QStringLiteral("Centred"));
    named<QSpinBox>(*dialog, QStringLiteral("Threshold"))->setValue(90);
    take(dialog);
    EXPECT_EQ(commandLineCode({QStringLiteral("font"), kMono, QStringLiteral("--size"),
                               QStringLiteral("8"), QStringLiteral("--cell"), QStringLiteral("5x8"),
                               QStringLiteral("--centre"), QStringLiteral("--threshold"),
                               QStringLiteral("90")})
                  .toStdString(),
              document->code(quorvane::CodeExport::Sets));
}

TEST_F(ImportDialogsTest, ABitmapFontKeepsItsBitsAndMissingGlyphsAreListed) {
    // The glyphs are drawn at the full 5 by 8 of the module, so their rows can be compared with
    // the imported patterns directly. The A stands first here, while the 1 is typed first below.
    const std::vector<quorvane::test::BdfGlyph> glyphs = {
        {U'A', 0, -2, {".###.", "#...#", "#...#", "#####", "#...#", "#...#", ".....", "....."}},
        {U'1', 0, -2, {"..#..", ".##..", "..#..", "..#..", "..#..", ".###.", ".....", "....."}},
    };
    writeFile(path("cells.bdf"), quorvane::test::bdfFont(glyphs));
    const DisplayDescription grid = *DisplayDescription::grid(5, 8);
    const int cells = addModule("cells", grid);
    // Lighting an element and storing the pattern gives the set one entry before the dialog opens,
    // which is what makes adding the suggested placement.
    document->setElement(cells, 0, true);
    panel->addCurrentPattern();
    auto* dialog = open<FontImportDialog>(QStringLiteral("Import font…"));
    ASSERT_NE(dialog, nullptr);
    chooseFontFile(dialog, path("cells.bdf"));
    named<QRadioButton>(*dialog, QStringLiteral("Typed characters"))->setChecked(true);
    // Two characters the font has and one it lacks, in an order that differs from the font's.
    named<QLineEdit>(*dialog, QStringLiteral("Characters"))->setText(QStringLiteral("1AZ"));
    // The glyphs have eight rows, and asking for 11 pixels must still give their bits unscaled.
    named<QSpinBox>(*dialog, QStringLiteral("Pixel size"))->setValue(11);
    settle(dialog);
    EXPECT_TRUE(
        dialog->message().contains(QStringLiteral("no glyph for 1 of the characters: "
                                                  "\u201CZ\u201D")))
        << dialog->message().toStdString();
    // With entries in the set the import is added to them unless the user says otherwise.
    EXPECT_EQ(dialog->placement(), ImportDialog::Placement::Add);
    take(dialog);
    const quorvane::PatternSet* set = document->set(cells);
    // One entry from before plus two glyphs; the missing Z leaves no empty entry behind.
    ASSERT_EQ(set->size(), 3u);
    EXPECT_EQ(set->get(0)->name, "Pattern 1");
    // The entries follow the order typed, so the 1 comes before the A and is compared with the
    // second glyph of the list.
    EXPECT_EQ(set->get(1)->name, "1");
    EXPECT_EQ(gridArt(set->get(1)->pattern.bits(), grid), gridArt(glyphs[1].rows));
    EXPECT_EQ(gridArt(set->get(2)->pattern.bits(), grid), gridArt(glyphs[0].rows));
    EXPECT_EQ(host.statuses.back(), QStringLiteral("Added 2 entries to the set."));
}

TEST_F(ImportDialogsTest, BadFontsAndOptionsTakeNothing) {
    // The name ends like a font file but the content is plain text, so the refusal has to come
    // from reading it.
    writeFile(path("text.ttf"), "not a font\n");
    const int font = addModule("font", *DisplayDescription::grid(8, 8));
    auto* dialog = open<FontImportDialog>(QStringLiteral("Import font…"));
    ASSERT_NE(dialog, nullptr);
    auto* importButton = named<QPushButton>(*dialog, QStringLiteral("Import"));
    struct Case {
        const char* what;
        std::function<void()> choose;
        const char* said;
    };
    // The cases run in this order on one dialog and each starts from the options the last one
    // left. The range case puts a good font back so that the range is what fails, and the next
    // leaves the backwards range in place but switches to typed characters, where the empty list
    // is what counts.
    const Case cases[] = {
        {"not a font", [&] { chooseFontFile(dialog, path("text.ttf")); }, "text.ttf"},
        {"no such file", [&] { chooseFontFile(dialog, path("none.ttf")); }, "none.ttf"},
        {"range backwards",
         [&] {
             chooseFontFile(dialog, kMono);
             named<QSpinBox>(*dialog, QStringLiteral("First character"))->setValue(100);
             named<QSpinBox>(*dialog, QStringLiteral("Last character"))->setValue(50);
         },
         "The range ends before it begins"},
        {"no characters typed",
         [&] {
             named<QRadioButton>(*dialog, QStringLiteral("Typed characters"))->setChecked(true);
         },
         "The character list is empty."},
        {"no such family",
         [&] {
             named<QRadioButton>(*dialog, QStringLiteral("From an installed font"))
                 ->setChecked(true);
             named<QRadioButton>(*dialog, QStringLiteral("A range of characters"))
                 ->setChecked(true);
             // The last character is still 50 from the earlier case, so starting at 32 makes the
             // range valid again and leaves the unknown family as the reason to refuse.
             named<QSpinBox>(*dialog, QStringLiteral("First character"))->setValue(32);
             named<QComboBox>(*dialog, QStringLiteral("Installed font"))
                 ->setEditText(QStringLiteral("No Such Family Anywhere"));
         },
         "No Such Family Anywhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.choose();
        settle(dialog);
        EXPECT_TRUE(dialog->message().contains(QString::fromUtf8(c.said)))
            << dialog->message().toStdString();
        EXPECT_FALSE(dialog->canImport());
        EXPECT_FALSE(importButton->isEnabled());
        // The preview must be empty too, so that no glyphs from other options stay on show beside
        // the refusal.
        EXPECT_EQ(dialog->previewSet().size(), 0u);
    }
    // A click on a disabled button does nothing, so neither this nor Cancel may change the
    // document.
    importButton->click();
    named<QPushButton>(*dialog, QStringLiteral("Cancel"))->click();
    // A dot matrix module has no set until something is put in it, so null, and not an empty set,
    // shows that nothing was taken.
    EXPECT_EQ(document->set(font), nullptr);
}

TEST_F(ImportDialogsTest, AnAnimatedGifBecomesFramesWithTheirDelaysInTheCode) {
    // Each frame lists its pixels row by row as palette indices, 0 for black and 1 for white,
    // followed by its delay in hundredths of a second, the unit GIF uses.
    quorvane::test::GifWriter gif(3, 2, {{0, 0, 0}, {255, 255, 255}});
    gif.add({{1, 0, 0, 0, 0, 1}, 12});
    gif.add({{0, 1, 0, 0, 1, 0}, 250});
    writeFile(path("wave.gif"), gif.finish());
    const int wave = addModule("image", *DisplayDescription::grid(3, 2));
    // Delays appear in the code only with this set; the command line run below asks for the same
    // with --delays.
    document->setFrameDelaysExported(true);
    auto* dialog = open<ImageImportDialog>(QStringLiteral("Import image…"));
    ASSERT_NE(dialog, nullptr);
    named<QLineEdit>(*dialog, QStringLiteral("Picture file"))->setText(path("wave.gif"));
    settle(dialog);
    EXPECT_EQ(dialog->message(), QStringLiteral("2 frames of a 3 × 2 GIF picture."));
    EXPECT_EQ(named<QListView>(*dialog, QStringLiteral("Preview"))->model()->rowCount(), 2);
    // Previewing has not created a set, so the one read after take() comes from the import.
    EXPECT_EQ(document->set(wave), nullptr);
    take(dialog);

    const quorvane::PatternSet* set = document->set(wave);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->size(), 2u);
    // Hundredths of a second become milliseconds: 12 gives 120 and 250 gives 2500.
    EXPECT_EQ(set->get(0)->delayMs, 120);
    EXPECT_EQ(set->get(1)->delayMs, 2500);
    const std::string code = document->code(quorvane::CodeExport::Sets);
    // Each byte is a row with the leftmost pixel in the highest of the three bits used. The first
    // frame's rows 1 0 0 and 0 0 1 give 100 and 001, and the second's 0 1 0 twice gives 010 twice.
    EXPECT_EQ(code,
              "const uint8_t image[2][2] = {\n"
              "    {0b00000100, 0b00000001},  // frame 1\n"
              "    {0b00000010, 0b00000010},  // frame 2\n"
              "};\n"
              "const uint16_t image_delays[2] = {\n"
              "    120,  // frame 1\n"
              "    2500,  // frame 2\n"
              "};\n");
    EXPECT_EQ(commandLineCode({QStringLiteral("image"), path("wave.gif"), QStringLiteral("--size"),
                               QStringLiteral("3x2"), QStringLiteral("--delays")})
                  .toStdString(),
              document->code(quorvane::CodeExport::Sets));
}

TEST_F(ImportDialogsTest, PictureOptionsMatchTheCommandLineAndHugeInputsAreBounded) {
    // A grey ramp: threshold and error diffusion differ, and both match the command line.
    QImage ramp(16, 4, QImage::Format_RGB32);
    // Column x is grey of level x * 16, from 0 to 240, the same in all four rows. The picture is
    // twice as wide as the module it goes into.
    for (int x = 0; x < ramp.width(); ++x) {
        for (int y = 0; y < ramp.height(); ++y) {
            ramp.setPixel(x, y, qRgb(x * 16, x * 16, x * 16));
        }
    }
    ASSERT_TRUE(ramp.save(path("ramp.png")));
    addModule("image", *DisplayDescription::grid(8, 4));
    struct Case {
        const char* tone;
        bool invert;
        QStringList flags;
    };
    // The dialog settings and the flags in each case must describe the same import. The first
    // needs no flags because a plain threshold without inversion is what the program does by
    // itself.
    const Case cases[] = {
        {"Threshold", false, {}},
        {"Error diffusion", true, {QStringLiteral("--dither"), QStringLiteral("--invert")}},
    };
    std::vector<std::string> codes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tone);
        auto* dialog = open<ImageImportDialog>(QStringLiteral("Import image…"));
        ASSERT_NE(dialog, nullptr);
        named<QLineEdit>(*dialog, QStringLiteral("Picture file"))->setText(path("ramp.png"));
        named<QComboBox>(*dialog, QStringLiteral("Tones"))
            ->setCurrentText(QString::fromLatin1(c.tone));
        named<QCheckBox>(*dialog, QStringLiteral("Invert"))->setChecked(c.invert);
        // The second round finds the entries of the first, and adding to them would give code that
        // a single run of the program cannot match.
        named<QRadioButton>(*dialog, QStringLiteral("Replace the set"))->setChecked(true);
        take(dialog);
        QCoreApplication::processEvents();
        codes.push_back(document->code(quorvane::CodeExport::Sets));
        EXPECT_EQ(commandLineCode(QStringList{QStringLiteral("image"), path("ramp.png"),
                                              QStringLiteral("--size"), QStringLiteral("8x4")} +
                                  c.flags)
                      .toStdString(),
                  codes.back());
    }
    // Both sides could agree while ignoring the options, so the two results must also differ from
    // each other.
    EXPECT_NE(codes[0], codes[1]);

    // A picture too large to read is refused before it is decoded; an animation longer than
    // a set is cut to a set's worth with the reason.
    writeFile(path("huge.png"), quorvane::test::pngHeaderOnly(20000, 20000).toStdString());
    quorvane::test::GifWriter many(2, 2, {{0, 0, 0}, {255, 255, 255}});
    // The first pixel alternates with the frame number, so neighbouring frames differ and none can
    // pass for a repeat of the one before.
    for (int i = 0; i < 10000; ++i) {
        many.add({{static_cast<std::uint8_t>(i & 1), 0, 0, 1}, 2});
    }
    writeFile(path("many.gif"), many.finish());

    auto* dialog = open<ImageImportDialog>(QStringLiteral("Import image…"));
    ASSERT_NE(dialog, nullptr);
    auto* file = named<QLineEdit>(*dialog, QStringLiteral("Picture file"));
    file->setText(path("huge.png"));
    settle(dialog);
    // The message names the size, which can be known here only from the header, as the file holds
    // no picture data.
    EXPECT_TRUE(dialog->message().contains(QStringLiteral("20000 × 20000 pixels")))
        << dialog->message().toStdString();
    EXPECT_FALSE(dialog->canImport());
    // The same dialog gets the next file, so the refusal of the first must not stick.
    file->setText(path("many.gif"));
    settle(dialog);
    // Of the 10000 frames as many are kept as a set can hold. The message below spells that limit
    // out as 256, so changing the constant means changing the text here too.
    EXPECT_EQ(dialog->previewSet().size(), quorvane::kMaxSetEntries);
    EXPECT_TRUE(dialog->message().contains(QStringLiteral("only the first 256 were imported")))
        << dialog->message().toStdString();
    // Being cut short is a remark and not a refusal: the shortened import can still be taken.
    EXPECT_TRUE(dialog->canImport());
    dialog->reject();
}

}  // namespace
