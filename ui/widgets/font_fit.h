#pragma once

#include <QFont>
#include <QString>

#include <vector>

// The largest pixel size of a font at which fixed texts fit their fixed boxes.
struct FontFit {
    // A text on one line that must be at most `width` wide.
    struct Line {
        QString text;
        double width = 0.0;
    };
    std::vector<Line> lines;
    // A text wrapped at word boundaries (or anywhere in a word longer than a line) in a text
    // document of `boxWidth` with a margin of `boxMargin`, which must be at most `boxHeight`
    // high.
    QString boxText;
    double boxWidth = 0.0;
    double boxHeight = 0.0;
    double boxMargin = 0.0;

    // Whether everything fits with `font` at `pixels`, laid out.
    bool fitsAt(const QFont& font, int pixels) const;

    // The first pixel size from `largest` down to `smallest` + 1 at which everything fits, or
    // `smallest` when none does. Texts are measured at `largest` and scaled from there: a size
    // is laid out only where the scaled measures, with room for rounding and hinting, cannot
    // rule it out. The result is that of laying out every size in turn. `sizesLaidOut`, when
    // given, receives how many sizes were laid out.
    int largestFitting(const QFont& font, int largest, int smallest,
                       int* sizesLaidOut = nullptr) const;
};
