#include "appearance_style.h"

#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Fusion takes these edges as the window colour darkened by a fixed factor (140 % for frames,
// 150 % for radio indicators). Handing it a window colour lightened by the same factor makes
// the edge come out as `edge`; no other part of these elements reads the window colour.
template <typename Option>
Option withEdge(const Option& option, const QColor& edge, int factor) {
    Option copy(option);
    const QColor steer = edge.lighter(factor);
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        copy.palette.setColor(group, QPalette::Window, steer);
    }
    return copy;
}

}  // namespace

AppearanceStyle::AppearanceStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QStringLiteral("AppearanceStyle"));
}

void AppearanceStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (option != nullptr) {
        const QColor edge = option->palette.color(QPalette::Mid);
        switch (element) {
            case PE_FrameLineEdit:
            case PE_Frame:
                if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
                    const QStyleOptionFrame copy = withEdge(*frame, edge, 140);
                    QProxyStyle::drawPrimitive(element, &copy, painter, widget);
                    return;
                }
                break;
            case PE_IndicatorRadioButton:
                if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                    const QStyleOptionButton copy = withEdge(*button, edge, 150);
                    QProxyStyle::drawPrimitive(element, &copy, painter, widget);
                    return;
                }
                break;
            default:
                break;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
