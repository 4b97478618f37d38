// The window's font size, found from measures at one size: the same size as laying out every
// size in turn, for the installed families, hinting and platform sizes, with only the sizes
// that may fit laid out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <memory>

#include "control_table.h"
#include "font_fit.h"

namespace {

// What the window fits: the version text, the widest mask and the matrix list in two lines.
FontFit windowTexts(double scale = 1.0) {
    namespace table = quorvane::controls;
    FontFit fit;
    fit.lines = {
        {QString::fromUtf8(table::kVersionText.data(), qsizetype(table::kVersionText.size())),
         table::find("lProgInfo")->geometry.width * scale},
        {QStringLiteral("0b0111111111111111"), (table::find("d2Out")->geometry.width - 6) * scale},
    };
    // Eight masks of ten characters joined by seven two-character separators give one text of 94
    // characters, which has to wrap to fit the box.
    QStringList rows;
    for (int k = 0; k < 8; ++k) {
        rows << QStringLiteral("0b00000000");
    }
    fit.boxText = rows.join(QStringLiteral(", "));
    // The box width and height follow the scale while the margin and the text do not, so a scale
    // below 1 asks for a smaller font and one above 1 leaves room for a larger one.
    fit.boxWidth = 296 * scale;
    fit.boxHeight = 34 * scale;
    fit.boxMargin = 2;
    return fit;
}

// The plain reference to compare with: it tries sizes downwards and returns the first that fits.
// The smallest size is a floor and is returned untested, so with largest and smallest both 8 the
// loop never runs and the answer is 8 even if the texts do not fit.
int layingOutEverySize(const FontFit& fit, const QFont& font, int largest, int smallest) {
    for (int pixels = largest; pixels > smallest; --pixels) {
        if (fit.fitsAt(font, pixels)) {
            return pixels;
        }
    }
    return smallest;
}

class FontFitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt allows one application object per process, so one is made here only if none exists
        // yet.
        if (QApplication::instance() == nullptr) {
            app = std::make_unique<QApplication>(argc, argv);
        }
    }
    // QApplication takes argc by reference and keeps using argv, so both are static and outlive
    // it.
    static inline int argc = 1;
    static inline char name[] = "window_tests";
    static inline char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> app;
};

}  // namespace

TEST_F(FontFitTest, GivesTheSizeThatLayingOutEverySizeGives) {
    FontFit odd = windowTexts();
    odd.boxText.replace(QStringLiteral(", "), QStringLiteral(" - "));  // breaks it cannot foresee
    struct Request {
        const char* name;
        FontFit fit;
    };
    const Request requests[] = {
        {"the window's", windowTexts()},
        {"tighter boxes", windowTexts(0.8)},
        {"roomier boxes", windowTexts(1.3)},
        {"other breaks", odd},
    };
    // The font database needs the application object that SetUp provides.
    const QStringList installed = QFontDatabase::families();
    int families = 0;
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Nimbus Sans",
                               "Nimbus Roman", "URW Gothic"}) {
        if (!installed.contains(QString::fromLatin1(family))) {
            continue;
        }
        ++families;
        for (const QFont::HintingPreference hinting :
             {QFont::PreferDefaultHinting, QFont::PreferNoHinting, QFont::PreferFullHinting}) {
            for (const bool bold : {false, true}) {
                QFont font{QString::fromLatin1(family)};
                font.setHintingPreference(hinting);
                font.setBold(bold);
                for (const Request& request : requests) {
                    for (const int largest : {8, 9, 10, 11, 12, 13, 14, 16, 19, 24, 32}) {
                        SCOPED_TRACE(testing::Message()
                                     << family << " hinting " << hinting << (bold ? " bold " : " ")
                                     << request.name << " from " << largest);
                        // Starting at 8 makes both ends of the range the same, which covers the
                        // case where nothing is left to search.
                        EXPECT_EQ(request.fit.largestFitting(font, largest, 8),
                                  layingOutEverySize(request.fit, font, largest, 8));
                    }
                }
            }
        }
    }
    // Families that are not installed are skipped, so without this check the test would pass on a
    // machine where nothing was compared.
    EXPECT_GT(families, 0) << "no font family of the list is installed";
}

TEST_F(FontFitTest, LaysOutOnlyTheSizesThatMayFit) {
    const QFont font(QStringLiteral("DejaVu Sans"));
    const FontFit fit = windowTexts();
    int laidOut = 0;
    const int chosen = fit.largestFitting(font, 16, 8, &laidOut);
    // With a choice of 13 or less, trying each size from 16 down would lay out at least four (16,
    // 15, 14, 13), so the limit of three below proves that some were skipped.
    EXPECT_LT(chosen, 14) << "too large to show what is skipped";
    EXPECT_LE(laidOut, 3) << "from 16 down to " << chosen;
    // The chosen size must really fit, which rules out the floor of 8 being returned as a last
    // resort, and the next size up must not.
    EXPECT_TRUE(fit.fitsAt(font, chosen));
    EXPECT_FALSE(fit.fitsAt(font, chosen + 1));
}
