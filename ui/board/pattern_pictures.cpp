#include "pattern_pictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

#include "display_layout.h"
#include "led_geometry.h"
#include "led_shapes.h"
#include "window_displays.h"

namespace {

// Dots drawn smaller than this many device pixels are drawn as plain squares: an outline
// would cover them.
constexpr double kSmallestShapedDot = 4.0;

// The cache key of a pattern of any description: its size and its bits.
QByteArray keyOf(const quorvane::Pattern& pattern) {
    const quorvane::DisplayDescription& desc = pattern.desc();
    QByteArray key;
    key.append(static_cast<char>(desc.kind()));
    key.append(static_cast<char>(desc.segmentSet()));
    for (const int side : {desc.digits(), desc.columns(), desc.rows()}) {
        key.append(static_cast<char>(side));
    }
    const quorvane::BitPattern& bits = pattern.bits();
    for (int first = 0; first < bits.size(); first += 64) {
        const std::uint64_t word = bits.bits(first, 64);
        key.append(reinterpret_cast<const char*>(&word), sizeof word);
    }
    return key;
}

quorvane::LayoutBounds drawnBounds(const quorvane::ModuleLayout& layout) {
    quorvane::LayoutBounds area = layout.bounds();
    // Room for the outline drawn on the shapes' edges.
    const double margin = quorvane::board::kBorderWidth;
    area.left -= margin;
    area.top -= margin;
    area.right += margin;
    area.bottom += margin;
    return area;
}

}  // namespace

PatternPictures::PatternPictures(const LedBoard::Colours& colours, QSize size)
    : board_(colours), size_(size) {}

void PatternPictures::setModule(const std::optional<quorvane::ModuleDescription>& module) {
    if (module_ != module) {
        module_ = module;
        others_.clear();
    }
}

QSize PatternPictures::fittingSize(const quorvane::ModuleLayout& layout, int height, int maxWidth) {
    constexpr int kSmallest = 8;
    const quorvane::LayoutBounds area = drawnBounds(layout);
    if (area.width() <= 0 || area.height() <= 0) {
        return {height, height};
    }
    const double aspect = area.width() / area.height();
    int width = static_cast<int>(std::lround(height * aspect));
    if (width > maxWidth) {
        width = maxWidth;
        height = static_cast<int>(std::lround(maxWidth / aspect));
    }
    return {std::max(width, kSmallest), std::max(height, kSmallest)};
}

QPixmap PatternPictures::picture(const quorvane::Pattern& pattern, qreal devicePixelRatio) {
    if (devicePixelRatio != cachedRatio_) {
        for (auto& pictures : cache_) {
            pictures.clear();
        }
        others_.clear();
        cachedRatio_ = devicePixelRatio;
    }
    const auto shown = quorvane::windowDisplayOf(pattern.desc());
    if (!shown) {
        const QByteArray key = keyOf(pattern);
        // Pictures of the module's description depend on its layout: setModule clears them.
        if (const auto found = others_.constFind(key); found != others_.cend()) {
            return *found;
        }
        if (others_.size() >= kMaxCached) {
            others_.clear();
        }
        QPixmap pixmap = layoutPicture(pattern, devicePixelRatio);
        others_.insert(key, pixmap);
        return pixmap;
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

QPixmap PatternPictures::layoutPicture(const quorvane::Pattern& pattern,
                                       qreal devicePixelRatio) const {
    QPixmap pixmap(size_ * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    const quorvane::ModuleLayout layout = module_ && module_->display() == pattern.desc()
                                              ? quorvane::ModuleLayout(*module_)
                                              : quorvane::ModuleLayout(pattern.desc());
    const quorvane::LayoutBounds area = drawnBounds(layout);
    const QRectF target(QPointF(1, 1), QSizeF(size_) - QSizeF(2, 2));
    if (layout.shapes().empty() || target.isEmpty()) {
        return pixmap;
    }
    const double scale = std::min(target.width() / area.width(), target.height() / area.height());
    const LedBoard::Colours& colours = board_.colours();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.center());
    painter.scale(scale, scale);
    painter.translate(-(area.left + area.right) / 2.0, -(area.top + area.bottom) / 2.0);

    if (pattern.desc().isGrid() &&
        quorvane::kDotSize * scale * devicePixelRatio < kSmallestShapedDot) {
        painter.setPen(Qt::NoPen);
        const double side = quorvane::kGridPitch * 0.8;
        for (const quorvane::PlacedShape& shape : layout.shapes()) {
            const quorvane::ElementGeometry& dot = shape.geometry;
            painter.setBrush(pattern.lit(shape.element) ? colours.lit : colours.unlit);
            painter.drawRect(QRectF(dot.x - side / 2, dot.y - side / 2, side, side));
        }
        return pixmap;
    }
    // Two shapes serve every element: each is given the element's size and colour in turn.
    RoundRectShape bar;
    bar.setCornerWidth(quorvane::board::kBarCorner);
    bar.setCornerHeight(quorvane::board::kBarCorner);
    OvalShape dot;
    for (RectShape* shape : {static_cast<RectShape*>(&bar), static_cast<RectShape*>(&dot)}) {
        shape->setBorderWidth(quorvane::board::kBorderWidth);
        shape->setBorderColor(colours.border);
    }
    for (const quorvane::PlacedShape& placed : layout.shapes()) {
        const quorvane::ElementGeometry& element = placed.geometry;
        RectShape& shape = element.kind == quorvane::ElementKind::Bar
                               ? static_cast<RectShape&>(bar)
                               : static_cast<RectShape&>(dot);
        shape.setWidth(element.width);
        shape.setHeight(element.height);
        shape.setRotation(element.rotation);
        shape.setFillColor(pattern.lit(placed.element) ? colours.lit : colours.unlit);
        shape.draw(painter, element.x, element.y);
    }
    return pixmap;
}

void PatternPictures::setColours(const LedBoard::Colours& colours) {
    board_.setColours(colours, quorvane::DisplayState{});
    for (auto& pictures : cache_) {
        pictures.clear();
    }
    others_.clear();
}
