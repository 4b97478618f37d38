#include "font_fit.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

QFont atPixels(QFont font, int pixels) {
    font.setPixelSize(pixels);
    return font;
}

// Words whose only breaks are the spaces between them: letters, digits and commas. Other
// texts may break in places this estimate does not know, so they are always laid out.
bool breaksOnlyAtSpaces(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char(',') ||
               (c.unicode() < 128 && c.isLetterOrNumber());
    });
}

}  // namespace

bool FontFit::fitsAt(const QFont& font, int pixels) const {
    const QFont sized = atPixels(font, pixels);
    const QFontMetricsF metrics(sized);
    for (const Line& line : lines) {
        if (metrics.horizontalAdvance(line.text) > line.width) {
            return false;
        }
    }
    QTextDocument document;
    document.setDocumentMargin(boxMargin);
    document.setPlainText(boxText);
    QTextOption wrapping = document.defaultTextOption();
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(wrapping);
    document.setDefaultFont(sized);
    document.setTextWidth(boxWidth);
    return document.size().height() <= boxHeight;
}

int FontFit::largestFitting(const QFont& font, int largest, int smallest, int* sizesLaidOut) const {
    int laidOut = 0;
    auto fits = [&](int pixels) {
        ++laidOut;
        if (sizesLaidOut != nullptr) {
            *sizesLaidOut = laidOut;
        }
        return fitsAt(font, pixels);
    };
    if (sizesLaidOut != nullptr) {
        *sizesLaidOut = 0;
    }
    if (largest <= smallest) {
        return smallest;
    }
    if (fits(largest)) {
        return largest;
    }
    // Every other size comes through a new font engine (about a millisecond each) and a
    // layout, so sizes that the measures at `largest`, scaled, rule out are skipped.
    const QFontMetricsF metrics(atPixels(font, largest));
    std::vector<double> lineWidths;
    for (const Line& line : lines) {
        lineWidths.push_back(metrics.horizontalAdvance(line.text));
    }
    const bool wrapsPredictably = breaksOnlyAtSpaces(boxText);
    const QStringList words = boxText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<double> wordWidths;
    for (const QString& word : words) {
        wordWidths.push_back(metrics.horizontalAdvance(word));
    }
    const double space = metrics.horizontalAdvance(QLatin1Char(' '));
    const double lineHeight = metrics.ascent() + metrics.descent();
    // Advances kept as fractions scale with the size but for their rounding to 1/64 pixel at
    // either size; advances rounded to whole pixels may be up to half a pixel off at either.
    QStringList measured = words;
    measured << QStringLiteral(" ");
    for (const Line& line : lines) {
        measured << line.text;
    }
    bool rounded = true;
    for (const QString& text : measured) {
        for (const QChar c : text) {
            const double advance = metrics.horizontalAdvance(c);
            rounded = rounded && advance == std::round(advance);
        }
    }
    const double perGlyph = rounded ? 1.0 : 2.0 / 64.0;
    const double spread = 0.005;
    // The narrowest a text measured `atLargest` wide can be at `ratio` of the size.
    auto narrowest = [&](double atLargest, qsizetype glyphs, double ratio) {
        return std::max(0.0, atLargest * ratio * (1.0 - spread) - perGlyph * double(glyphs));
    };
    auto ruledOut = [&](int pixels) {
        const double ratio = double(pixels) / largest;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (narrowest(lineWidths[k], lines[k].text.size(), ratio) > lines[k].width) {
                return true;
            }
        }
        if (!wrapsPredictably) {
            return false;
        }
        // Wrapped as the layout does, one line after another, with every word and space as
        // narrow as it can be and a pixel more room: no more lines than the layout makes.
        const double room = boxWidth - 2.0 * boxMargin + 1.0;
        const double gap = narrowest(space, 1, ratio);
        int count = 1;
        double used = -1.0;
        for (std::size_t k = 0; k < wordWidths.size(); ++k) {
            const double width =
                narrowest(wordWidths[k], words[static_cast<qsizetype>(k)].size(), ratio);
            if (used < 0.0) {
                used = width;
            } else if (used + gap + width <= room) {
                used += gap + width;
            } else {
                ++count;
                used = width;
            }
        }
        const double height = std::max(0.0, lineHeight * ratio * (1.0 - spread) - 1.0);
        return count * height + 2.0 * boxMargin > boxHeight;
    };
    for (int pixels = largest - 1; pixels > smallest; --pixels) {
        if (!ruledOut(pixels) && fits(pixels)) {
            return pixels;
        }
    }
    return smallest;
}
