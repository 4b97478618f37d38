/*
 * Builds the dark and light palettes from fixed role colours, and adjusts colours until they reach
 * a wanted contrast. One set of roles fills the active and inactive groups, and a faded copy fills
 * the disabled one. The luminance and contrast functions drive the searches, which blend a colour
 * towards black or white in small steps and stop at the first that passes. Nothing here keeps
 * state or installs a palette: functions take their input by value or const reference and return
 * new colours or palettes.
 */
#include "palette.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Undoes the sRGB curve for one 8-bit channel, giving 0 to 1. Values up to 10 (10 / 255 = 0.039)
// take the straight segment near black, higher ones the power curve.
double linearChannel(int value) {
    const double c = std::clamp(value, 0, 255) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Blends the stored sRGB values, not linear light: t = 0 gives `from`, t = 1 gives `to`. The
// result is opaque because alpha is not carried over.
QColor mix(const QColor& from, const QColor& to, double t) {
    auto channel = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

// A new field needs a value in both darkRoles and lightRoles and a line in fillGroup, since a
// QColor left unset is invalid.
struct Roles {
    QColor window, windowText, base, alternateBase, text, placeholder, button, buttonText;
    QColor brightText, light, midlight, mid, dark, shadow, highlight, highlightedText;
    QColor link, linkVisited, toolTipBase, toolTipText;
};

void fillGroup(QPalette& palette, QPalette::ColorGroup group, const Roles& r) {
    palette.setColor(group, QPalette::Window, r.window);
    palette.setColor(group, QPalette::WindowText, r.windowText);
    palette.setColor(group, QPalette::Base, r.base);
    palette.setColor(group, QPalette::AlternateBase, r.alternateBase);
    palette.setColor(group, QPalette::Text, r.text);
    palette.setColor(group, QPalette::PlaceholderText, r.placeholder);
    palette.setColor(group, QPalette::Button, r.button);
    palette.setColor(group, QPalette::ButtonText, r.buttonText);
    palette.setColor(group, QPalette::BrightText, r.brightText);
    palette.setColor(group, QPalette::Light, r.light);
    palette.setColor(group, QPalette::Midlight, r.midlight);
    palette.setColor(group, QPalette::Mid, r.mid);
    palette.setColor(group, QPalette::Dark, r.dark);
    palette.setColor(group, QPalette::Shadow, r.shadow);
    palette.setColor(group, QPalette::Highlight, r.highlight);
    palette.setColor(group, QPalette::HighlightedText, r.highlightedText);
    palette.setColor(group, QPalette::Link, r.link);
    palette.setColor(group, QPalette::LinkVisited, r.linkVisited);
    palette.setColor(group, QPalette::ToolTipBase, r.toolTipBase);
    palette.setColor(group, QPalette::ToolTipText, r.toolTipText);
}

// Neutral greys throughout; the highlight is light enough in the dark appearance that the
// style's outline of default buttons and focused fields, derived from it, stays visible.
Roles darkRoles() {
    Roles r;
    r.window = QColor(0x24, 0x24, 0x24);
    r.windowText = QColor(0xE8, 0xE8, 0xE8);
    r.base = QColor(0x1A, 0x1A, 0x1A);
    r.alternateBase = QColor(0x2C, 0x2C, 0x2C);
    // Copies windowText, so it must come after that assignment.
    r.text = r.windowText;
    r.placeholder = QColor(0xA0, 0xA0, 0xA0);
    r.button = QColor(0x36, 0x36, 0x36);
    r.buttonText = r.windowText;
    r.brightText = QColor(0xFF, 0x70, 0x70);
    r.light = QColor(0x4A, 0x4A, 0x4A);
    r.midlight = QColor(0x3A, 0x3A, 0x3A);
    // Bright enough that an antialiased 1 px edge, partly covering its pixels at fractional
    // scales, still shows at 3:1.
    r.mid = QColor(0x90, 0x90, 0x90);
    r.dark = QColor(0x14, 0x14, 0x14);
    r.shadow = QColor(0x00, 0x00, 0x00);
    r.highlight = QColor(0x7C, 0xB0, 0xF2);
    r.highlightedText = QColor(0x00, 0x00, 0x00);
    r.link = QColor(0x8A, 0xB4, 0xF8);
    r.linkVisited = QColor(0xC5, 0x8A, 0xF9);
    r.toolTipBase = QColor(0x3A, 0x3A, 0x3A);
    r.toolTipText = r.windowText;
    return r;
}

// The light counterpart, for a desktop whose own palette is dark while it asks for light.
Roles lightRoles() {
    Roles r;
    r.window = QColor(0xEF, 0xEF, 0xEF);
    r.windowText = QColor(0x00, 0x00, 0x00);
    r.base = QColor(0xFF, 0xFF, 0xFF);
    r.alternateBase = QColor(0xF7, 0xF7, 0xF7);
    r.text = r.windowText;
    r.placeholder = QColor(0x6A, 0x6A, 0x6A);
    r.button = r.window;
    r.buttonText = r.windowText;
    r.brightText = QColor(0xFF, 0xFF, 0xFF);
    r.light = QColor(0xFF, 0xFF, 0xFF);
    r.midlight = QColor(0xCA, 0xCA, 0xCA);
    // Darker than `dark`, so that frameEdgeColour, which tries Mid first, finds a usable edge: on
    // the 0xEF window this gives about 5.6:1, while 0x9F gives only about 2.3:1.
    r.mid = QColor(0x5E, 0x5E, 0x5E);
    r.dark = QColor(0x9F, 0x9F, 0x9F);
    r.shadow = QColor(0x76, 0x76, 0x76);
    r.highlight = QColor(0x1F, 0x6F, 0xB0);
    r.highlightedText = QColor(0xFF, 0xFF, 0xFF);
    r.link = QColor(0x00, 0x00, 0xFF);
    r.linkVisited = QColor(0x80, 0x00, 0x80);
    r.toolTipBase = QColor(0xFF, 0xFF, 0xDC);
    r.toolTipText = r.windowText;
    return r;
}

// Disabled controls keep their shapes but their texts fall back towards the background.
Roles disabled(Roles r) {
    // Computed before windowText is overwritten below. In the dark roles, 232 moves 55% of the way
    // to 36 and becomes 124.
    const QColor faded = mix(r.windowText, r.window, 0.55);
    r.windowText = faded;
    r.text = faded;
    r.buttonText = faded;
    r.placeholder = faded;
    r.base = r.window;
    r.highlight = mix(r.highlight, r.window, 0.5);
    r.highlightedText = faded;
    return r;
}

}  // namespace

// The weights add up to 1, so the result runs from 0 for black to 1 for white. Alpha is ignored,
// so a translucent colour has to be blended with its background first.
double relativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.red()) + 0.7152 * linearChannel(rgb.green()) +
           0.0722 * linearChannel(rgb.blue());
}

// The order of the arguments does not matter. The result runs from 1 for equal luminances to 21
// for black and white (1.05 / 0.05).
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Returns `wanted` itself if it already reaches `ratio` on `background`, otherwise the first step
// towards black or white that does, which keeps as much of the hue as possible.
QColor readableOn(const QColor& wanted, const QColor& background, double ratio) {
    const QColor start = wanted.toRgb();
    if (contrastRatio(start, background) >= ratio) {
        return start;
    }
    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor black(0x00, 0x00, 0x00);
    // Takes the end with more contrast: on a 0x80 grey, black gives about 5.3:1 and white about
    // 3.9:1, so black wins. The better end reaches at least about 4.58:1 on any background.
    const QColor towards =
        contrastRatio(white, background) >= contrastRatio(black, background) ? white : black;
    // The blend is not monotonic in contrast when `wanted` starts on the far side of the
    // background, so walk it rather than bisect; 64 steps are finer than 8-bit channels need.
    constexpr int steps = 64;
    for (int k = 1; k <= steps; ++k) {
        const QColor candidate = mix(start, towards, static_cast<double>(k) / steps);
        if (contrastRatio(candidate, background) >= ratio) {
            return candidate;
        }
    }
    // The last step was already `towards`, so this is reached only when no blend meets `ratio`;
    // the result then falls short of it.
    return towards;
}

// Only text roles are rewritten, never the backgrounds they are measured against, so the order of
// the pairs does not matter. The disabled group is included, so faded texts may be strengthened
// too.
QPalette withReadableTexts(QPalette palette) {
    static constexpr std::pair<QPalette::ColorRole, QPalette::ColorRole> kTextOn[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::PlaceholderText, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto& [text, background] : kTextOn) {
            const QColor under = palette.color(group, background);
            QColor ink = palette.color(group, text);
            // A translucent text (Fusion's placeholder) is seen blended with what is under it.
            if (ink.alpha() < 255) {
                // contrastRatio ignores alpha, so the colour is flattened first; the palette then
                // stores an opaque one.
                ink = mix(under, ink, ink.alphaF());
            }
            palette.setColor(group, text, readableOn(ink, under));
        }
    }
    return palette;
}

QPalette appearancePalette(bool dark) {
    const Roles active = dark ? darkRoles() : lightRoles();
    QPalette palette;
    fillGroup(palette, QPalette::Active, active);
    // The same colours as the active group, so a window does not change its look when it loses
    // focus.
    fillGroup(palette, QPalette::Inactive, active);
    fillGroup(palette, QPalette::Disabled, disabled(active));
    return palette;
}

QColor unlitLedColour(bool dark) {
    return dark ? QColor(0x2B, 0x2B, 0x2B) : QColor(0xDB, 0xDB, 0xDB);
}

QColor outlineColour(bool dark) {
    return dark ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x00, 0x00, 0x00);
}

// `coverage` is the share of a pixel that the edge paints. The 3:1 test applies to the blended
// colour, but the unblended one is returned. With the dark roles, Mid at 0.7 blends to 112 and
// passes at about 3.1:1; at 0.5 it blends to 90 and fails at about 2.2:1.
QColor frameEdgeColour(const QPalette& palette, double coverage) {
    const QColor window = palette.color(QPalette::Window);
    auto holds = [&window, coverage](const QColor& edge) {
        return contrastRatio(mix(window, edge, coverage), window) >= 3.0;
    };
    for (const QPalette::ColorRole role : {QPalette::Mid, QPalette::Dark, QPalette::Shadow}) {
        if (holds(palette.color(role))) {
            return palette.color(role);
        }
    }
    const QColor mid = palette.color(QPalette::Mid);
    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor black(0x00, 0x00, 0x00);
    const QColor towards =
        contrastRatio(white, window) >= contrastRatio(black, window) ? white : black;
    constexpr int steps = 64;
    // Stops before 64 because that step would equal `towards`, which is returned below without a
    // test; at a low coverage even it may miss 3:1.
    for (int k = 1; k < steps; ++k) {
        const QColor candidate = mix(mid, towards, static_cast<double>(k) / steps);
        if (holds(candidate)) {
            return candidate;
        }
    }
    return towards;
}

QColor focusRingColour(const QPalette& palette) {
    const QColor highlight = palette.color(QPalette::Highlight);
    // Default buttons' faces are tinted towards the highlight, which brings them nearer it.
    const QColor tintedFace = mix(palette.color(QPalette::Button), highlight, 0.15);
    QColor ring = highlight;
    for (const QColor& under :
         {palette.color(QPalette::Button), tintedFace, palette.color(QPalette::Window)}) {
        // Each pass starts from the previous result, so a highlight that already stands out on a
        // background goes through unchanged.
        ring = readableOn(ring, under, 3.0);
    }
    return ring;
}

// Compares the window with its text instead of using a fixed threshold, so mid-grey themes are
// classed by their text. Equal lightness counts as light.
bool isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() <
           palette.color(QPalette::WindowText).lightnessF();
}
