#pragma once

#include <QByteArray>
#include <QHash>
#include <QPixmap>
#include <QSize>

#include <array>
#include <cstdint>
#include <optional>

#include "display_description.h"
#include "led_board.h"
#include "module_description.h"
#include "module_layout.h"
#include "pattern.h"

// Small pictures of patterns for the set lists, drawn by the window's own LED painting code:
// the window's three displays by its board, any other description from its layout with the
// same shapes (a module's own layout, with its cell gaps and colon, once setModule names it).
// Pictures are kept per display and pattern, so equal patterns share one and a list of 256 entries
// paints only the rows that are shown.
class PatternPictures {
  public:
    PatternPictures(const LedBoard::Colours& colours, QSize size);

    // The picture of `pattern`, `size()` logical pixels at `devicePixelRatio`, the display
    // scaled to fit and centred.
    QPixmap picture(const quorvane::Pattern& pattern, qreal devicePixelRatio);

    // New colours (a change of appearance); every picture is drawn again when next asked for.
    void setColours(const LedBoard::Colours& colours);
    const LedBoard::Colours& colours() const { return board_.colours(); }
    QSize size() const { return size_; }

    // Patterns of the module's description are drawn as the module is laid out; nothing (or
    // another description) draws them from the description alone.
    void setModule(const std::optional<quorvane::ModuleDescription>& module);

    // A picture size for `layout` that keeps its proportions: `height` high unless that makes
    // it wider than `maxWidth`, and never smaller than a few pixels either way.
    static QSize fittingSize(const quorvane::ModuleLayout& layout, int height, int maxWidth);

  private:
    // A bound on the pictures kept per display; past it the cache starts over.
    static constexpr qsizetype kMaxCached = 2048;

    // The picture of a description the window's board does not hold.
    QPixmap layoutPicture(const quorvane::Pattern& pattern, qreal devicePixelRatio) const;

    LedBoard board_;
    QSize size_;
    qreal cachedRatio_ = 0;
    std::array<QHash<std::uint64_t, QPixmap>, 3> cache_;
    QHash<QByteArray, QPixmap> others_;
    std::optional<quorvane::ModuleDescription> module_;
};
