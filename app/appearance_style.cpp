#include "appearance_style.h"

#include <QCheckBox>
#include <QIcon>
#include <QPainter>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>

#include "palette.h"

namespace {

// Palettes in use at once are few; a widget that builds a palette of its own at every paint
// cannot fill memory through this.
constexpr std::size_t kSteeredPalettes = 16;

// A plain frame (text areas, lists) as Fusion draws it, but with its one-pixel line inside
// the widget at every scale: Fusion centres it on the widget's left and top boundary, where
// at a fractional scale the pixel it falls in can lie outside the widget and is lost. At
// scale 1 both cover the same pixels. Fusion's frame is 8 % lighter than its other edges;
// that is kept where it adds contrast (on a dark window).
void drawPlainFrame(QPainter* painter, const QRect& rect, const QColor& edge,
                    const QColor& window) {
    const QColor lighter = edge.lighter(108);
    QPen pen(contrastRatio(lighter, window) > contrastRatio(edge, window) ? lighter : edge, 1.0);
    pen.setCosmetic(false);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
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
// by the same factor makes the edge come out as `edge`; no other part of these elements reads the
// window colour.
const QPalette& AppearanceStyle::steered(const QPalette& palette, const QColor& edge,
                                         int factor) const {
    const QRgb edgeRgb = edge.rgba();
    for (const Steered& known : steered_) {
        if (known.edge == edgeRgb && known.factor == factor &&
            (known.source.cacheKey() == palette.cacheKey() || known.source == palette)) {
            return known.palette;
        }
    }
    if (steered_.size() >= kSteeredPalettes) {
        steered_.erase(steered_.begin());
    }
    QPalette copy(palette);
    const QColor steer = edge.lighter(factor);
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        copy.setColor(group, QPalette::Window, steer);
    }
    steered_.push_back({palette, edgeRgb, factor, copy});
    return steered_.back().palette;
}

void AppearanceStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (option != nullptr) {
        switch (element) {
            case PE_FrameLineEdit:
                if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
                    QStyleOptionFrame copy(*frame);
                    copy.palette = steered(option->palette, frameEdgeColour(option->palette), 140);
                    QProxyStyle::drawPrimitive(element, &copy, painter, widget);
                    return;
                }
                break;
            case PE_Frame:
                // Fusion's frame of a combo box's popup is a menu panel; that stays its own.
                if (widget == nullptr || !widget->inherits("QComboBoxPrivateContainer")) {
                    drawPlainFrame(painter, option->rect, frameEdgeColour(option->palette),
                                   option->palette.color(QPalette::Window));
                    return;
                }
                break;
            case PE_PanelButtonCommand:
                // Default buttons are edged in the highlight, which keeps 3:1 already.
                if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
                    button != nullptr &&
                    (button->features & QStyleOptionButton::DefaultButton) == 0) {
                    QStyleOptionButton copy(*button);
                    copy.palette = steered(option->palette, frameEdgeColour(option->palette), 140);
                    QProxyStyle::drawPrimitive(element, &copy, painter, widget);
                    return;
                }
                break;
            case PE_IndicatorRadioButton:
                if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                    QStyleOptionButton copy(*button);
                    copy.palette = steered(
                        option->palette, frameEdgeColour(option->palette, kRoundEdgeCoverage), 150);
                    copy.state &= ~State_HasFocus;  // see drawControl
                    QProxyStyle::drawPrimitive(element, &copy, painter, widget);
                    return;
                }
                break;
            case PE_IndicatorCheckBox:
                if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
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
                    drawFocusRing(painter, ring, focusRingColour(option->palette));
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
