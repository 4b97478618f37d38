#include "appearance_style.h"

#include <QCheckBox>
#include <QIcon>
#include <QPainter>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>

#include <optional>
#include <utility>

#include "palette.h"

namespace {

// Palettes in use at once are few (each in its three colour groups); a widget that builds a
// palette of its own at every paint cannot fill memory through this.
constexpr std::size_t kRememberedPalettes = 32;

// A plain frame (text areas, lists) as Fusion draws it, but with its one-pixel line inside
// the widget at every scale: Fusion centres it on the widget's left and top boundary, where
// at a fractional scale the pixel it falls in can lie outside the widget and is lost. At
// scale 1 both cover the same pixels.
void drawPlainFrame(QPainter* painter, const QRect& rect, const QColor& edge) {
    QPen pen(edge, 1.0);
    pen.setCosmetic(false);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

// Fusion's frame is 8 % lighter than its other edges; that is kept where it adds contrast (on
// a dark window).
QColor plainFrameColour(const QColor& edge, const QColor& window) {
    const QColor lighter = edge.lighter(108);
    return contrastRatio(lighter, window) > contrastRatio(edge, window) ? lighter : edge;
}

// `palette` with its window colour, in every group, such that Fusion, darkening it by
// `factor`, draws its edge in `edge`.
QPalette steered(const QPalette& palette, const QColor& edge, int factor) {
    QPalette copy(palette);
    const QColor steer = edge.lighter(factor);
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        copy.setColor(group, QPalette::Window, steer);
    }
    return copy;
}

// A solid ring of kFocusRingWidth inside `rect`, square so that it stays crisp at every scale.
void drawFocusRing(QPainter* painter, const QRect& rect, const QColor& colour) {
    constexpr int w = AppearanceStyle::kFocusRingWidth;
    if (rect.width() < 2 * w || rect.height() < 2 * w) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), w), colour);
    painter->fillRect(QRect(rect.left(), rect.bottom() - w + 1, rect.width(), w), colour);
    painter->fillRect(QRect(rect.left(), rect.top() + w, w, rect.height() - 2 * w), colour);
    painter->fillRect(QRect(rect.right() - w + 1, rect.top() + w, w, rect.height() - 2 * w),
                      colour);
    painter->restore();
}

}  // namespace

AppearanceStyle::AppearanceStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QStringLiteral("AppearanceStyle"));
}

// Fusion takes these edges as the window colour darkened by a fixed factor (140 % for line
// edits and plain push buttons, 150 % for radio indicators). Handing it a window colour lightened
// by the same factor makes the edge come out as wanted; no other part of these elements reads
// the window colour. The colours are those of the palette's current group, as Fusion's are.
const AppearanceStyle::Edges& AppearanceStyle::edgesFor(const QPalette& palette) const {
    const qint64 key = palette.cacheKey();
    const QPalette::ColorGroup group = palette.currentColorGroup();
    for (auto known = edges_.rbegin(); known != edges_.rend(); ++known) {
        if (known->key == key && known->group == group) {
            return *known;
        }
    }
    // A palette of the same colours under a new key (a widget's copy of the application's)
    // gets the steered palettes already made for them.
    std::optional<Edges> made;
    for (auto known = edges_.rbegin(); known != edges_.rend() && !made; ++known) {
        if (known->group == group && known->source == palette) {
            made = *known;
            made->key = key;
        }
    }
    if (!made) {
        const QColor line = frameEdgeColour(palette);
        made = Edges{key,
                     group,
                     palette,
                     plainFrameColour(line, palette.color(QPalette::Window)),
                     focusRingColour(palette),
                     steered(palette, line, 140),
                     steered(palette, frameEdgeColour(palette, kRoundEdgeCoverage), 150)};
    }
    if (edges_.size() >= kRememberedPalettes) {
        edges_.pop_front();
    }
    edges_.push_back(std::move(*made));
    return edges_.back();
}

void AppearanceStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (option != nullptr) {
        switch (element) {
            case PE_FrameLineEdit:
                if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
                    QStyleOptionFrame copy(*frame);
                    copy.palette = edgesFor(option->palette).lineSteered;
                    QProxyStyle::drawPrimitive(element, &copy, painter, widget);
                    return;
                }
                break;
            case PE_Frame:
                // Fusion's frame of a combo box's popup is a menu panel; that stays its own.
                if (widget == nullptr || !widget->inherits("QComboBoxPrivateContainer")) {
                    drawPlainFrame(painter, option->rect, edgesFor(option->palette).frame);
                    return;
                }
                break;
            case PE_PanelButtonCommand:
                // Default buttons are edged in the highlight, which keeps 3:1 already.
                if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
                    button != nullptr &&
                    (button->features & QStyleOptionButton::DefaultButton) == 0) {
                    QStyleOptionButton copy(*button);
                    copy.palette = edgesFor(option->palette).lineSteered;
                    QProxyStyle::drawPrimitive(element, &copy, painter, widget);
                    return;
                }
                break;
            case PE_IndicatorRadioButton:
                if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                    QStyleOptionButton copy(*button);
                    copy.palette = edgesFor(option->palette).roundSteered;
                    copy.state &= ~State_HasFocus;  // see drawControl
                    QProxyStyle::drawPrimitive(element, &copy, painter, widget);
                    return;
                }
                break;
            case PE_IndicatorCheckBox:
                if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
                    button != nullptr && (button->state & State_HasFocus) != 0) {
                    QStyleOptionButton copy(*button);
                    copy.state &= ~State_HasFocus;  // see drawControl
                    QProxyStyle::drawPrimitive(element, &copy, painter, widget);
                    return;
                }
                break;
            case PE_FrameFocusRect:
                // Asked for by the focused control only (push, radio and check buttons, item
                // views). Like Fusion, drawn once the keyboard has moved the focus in the
                // window, so that a window used with the mouse alone shows no ring.
                if ((option->state & State_KeyboardFocusChange) != 0) {
                    QRect ring = option->rect;
                    // A radio or check button's frame hugs its caption; the ring keeps a pixel
                    // clear of it where the button has room.
                    if (qobject_cast<const QRadioButton*>(widget) != nullptr ||
                        qobject_cast<const QCheckBox*>(widget) != nullptr) {
                        ring = ring.adjusted(-1, -1, 1, 1).intersected(widget->rect());
                    }
                    drawFocusRing(painter, ring, edgesFor(option->palette).ring);
                }
                return;
            default:
                break;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// The ring alone shows the focus: Fusion's own hints (a tinted edge on indicators and on
// buttons that are not default ones) are left out, so that a focused control is its unfocused
// look plus the ring. Fusion asks for no focus frame on push buttons; ours does.
void AppearanceStyle::drawControl(ControlElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (button != nullptr && (button->state & State_HasFocus) != 0) {
        if (element == CE_PushButtonBevel) {
            QStyleOptionButton copy(*button);
            copy.state &= ~State_HasFocus;
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
        if (element == CE_PushButton) {
            QProxyStyle::drawControl(element, option, painter, widget);
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*button);
            focus.rect = subElementRect(SE_PushButtonFocusRect, button, widget);
            proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QIcon AppearanceStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                    const QWidget* widget) const {
    if (icon == SP_LineEditClearButton) {
        static const QIcon builtIn = [] {
            QIcon cross;
            cross.addFile(
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/cleartext-16.png"),
                QSize(16, 16));
            cross.addFile(
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/cleartext-32.png"),
                QSize(32, 32));
            return cross;
        }();
        return builtIn;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}
