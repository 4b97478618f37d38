#include "pattern_pictures.h"

#include <QPainter>

#include "window_displays.h"

PatternPictures::PatternPictures(const LedBoard::Colours& colours, QSize size)
    : board_(colours), size_(size) {}

QPixmap PatternPictures::picture(const quorvane::Pattern& pattern, qreal devicePixelRatio) {
    if (devicePixelRatio != cachedRatio_) {
        for (auto& pictures : cache_) {
            pictures.clear();
        }
        cachedRatio_ = devicePixelRatio;
    }
    const auto shown = quorvane::windowDisplayOf(pattern.desc());
    if (!shown) {
        return {};
    }
    const std::int64_t display = quorvane::selectorOf(*shown);
    QHash<std::uint64_t, QPixmap>& pictures = cache_[static_cast<std::size_t>(display - 1)];
    if (const auto found = pictures.constFind(pattern.packed()); found != pictures.cend()) {
        return *found;
    }
    if (pictures.size() >= kMaxCached) {
        pictures.clear();
    }

    quorvane::DisplayState state;
    pattern.applyTo(state);
    board_.recolour(state, display);
    QPixmap pixmap(size_ * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        // A pixel of room so that the antialiased outline is not cut off.
        board_.paintDisplay(painter, display, QRectF(QPointF(1, 1), QSizeF(size_) - QSizeF(2, 2)));
    }
    pictures.insert(pattern.packed(), pixmap);
    return pixmap;
}

void PatternPictures::setColours(const LedBoard::Colours& colours) {
    board_.setColours(colours, quorvane::DisplayState{});
    for (auto& pictures : cache_) {
        pictures.clear();
    }
}
