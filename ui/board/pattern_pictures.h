#pragma once

#include <QHash>
#include <QPixmap>
#include <QSize>

#include <array>
#include <cstdint>

#include "led_board.h"
#include "pattern.h"

// Small pictures of patterns for the set lists, drawn by the window's own LED painting code.
// Pictures are kept per display and pattern, so equal patterns share one and a list of 256
// entries paints only the rows that are shown.
class PatternPictures {
  public:
    PatternPictures(const LedBoard::Colours& colours, QSize size);

    // The picture of `pattern`, `size()` logical pixels at `devicePixelRatio`.
    QPixmap picture(const quorvane::Pattern& pattern, qreal devicePixelRatio);

    // New colours (a change of appearance); every picture is drawn again when next asked for.
    void setColours(const LedBoard::Colours& colours);
    const LedBoard::Colours& colours() const { return board_.colours(); }
    QSize size() const { return size_; }

  private:
    // A bound on the pictures kept per display; past it the cache starts over.
    static constexpr qsizetype kMaxCached = 2048;

    LedBoard board_;
    QSize size_;
    qreal cachedRatio_ = 0;
    std::array<QHash<std::uint64_t, QPixmap>, 3> cache_;
};
