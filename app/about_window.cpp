#include "about_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "app.h"
#include "appearance.h"
#include "build_info.h"
#include "palette.h"
#include "picture_cache.h"
#include "url_link.h"

namespace {

// The icon canvas: it only forwards its paint event to the window's handler.
class IconCanvas : public QWidget {
  public:
    IconCanvas(wAbout* owner) : QWidget(owner), owner_(owner) {}

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter g(this);
        owner_->cIcon_Paint(this, g);
    }

  private:
    wAbout* owner_;
};

// The standard interface font at a size in pixels, which keeps text in step with the pixel
// geometry of the controls on every screen density.
QFont uiFont(int pixelSize, bool bold) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

// A press that closed the popup from outside it, delivered as a click to whatever of ours lies
// under the pointer: X11 hands the press to the popup's grab alone, and the user meant it
// for the widget they pressed on.
void passOnPress(const QPointF& global, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers) {
    QWidget* window = QApplication::topLevelAt(global.toPoint());
    if (window == nullptr || window->windowType() == Qt::Popup) {
        return;
    }
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != window && !modal->isAncestorOf(window)) {
        return;
    }
    QWidget* target = window->childAt(window->mapFromGlobal(global.toPoint()));
    if (target == nullptr) {
        target = window;
    }
    const QPointF local = target->mapFromGlobal(global);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                        button, buttons | button, modifiers));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                        button, buttons & ~button, modifiers));
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

template <typename Label>
Label* makeLabel(wAbout* window, const char* name, QRect geometry, int pixelSize, bool bold,
                 bool multiLine) {
    auto* label = new Label(window);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(uiFont(pixelSize, bold));
    label->setText(QStringLiteral("Untitled"));
    label->setWordWrap(multiLine);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAutoFillBackground(true);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

}  // namespace

wAbout::wAbout(QWidget* parent) : QWidget(parent, Qt::Popup) {
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(380, 260);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The press that closes it is passed on by mousePressEvent, on every platform alike.
    setAttribute(Qt::WA_NoMouseReplay);

    cIcon = new IconCanvas(this);
    cIcon->setObjectName(QStringLiteral("cIcon"));
    cIcon->setGeometry(30, 20, 48, 48);
    cIcon->setEnabled(false);
    cIcon->setFocusPolicy(Qt::NoFocus);
    cIcon->setAutoFillBackground(false);

    AboutSt1 = makeLabel<QLabel>(this, "AboutSt1", {90, 20, 200, 25}, 20, true, true);
    AboutSt2 = makeLabel<QLabel>(this, "AboutSt2", {90, 55, 270, 20}, 13, false, true);
    AboutSt3 = makeLabel<QLabel>(this, "AboutSt3", {90, 75, 270, 20}, 13, false, true);
    AboutSt5 = makeLabel<QLabel>(this, "AboutSt5", {90, 160, 270, 20}, 13, false, true);
    AboutSt5->setText(QStringLiteral("For information or support:"));
    StaticLink1 = makeLabel<UrlLink>(this, "StaticLink1", {90, 180, 100, 20}, 13, false, false);
    setTextColor(StaticLink1, QColor(0x00, 0x00, 0xFF));
    AboutSt4 = makeLabel<QLabel>(this, "AboutSt4", {90, 95, 270, 20}, 13, false, true);
    lbBuilt = makeLabel<QLabel>(this, "lbBuilt", {10, 235, 360, 20}, 11, false, false);
    lbBuilt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Event_Opening();
    if (const App* app = App::instance()) {
        connect(app, &App::appearanceChanged, this, [this] { applyAppearanceColours(); });
    }
}

wAbout::~wAbout() = default;

QString wAbout::makerAddress() {
    return QStringLiteral(QUORVANE_MAKER_URL);
}

void wAbout::cIcon_Paint(QWidget* /*canvas*/, QPainter& g) {
    g.drawImage(QRect(0, 0, 48, 48), sevensegred48Picture(), QRect(0, 0, 48, 48));
}

bool wAbout::Event_KeyDown(const QString& key) {
    // The key texts of Escape and Space.
    constexpr char16_t kEscape = 27;
    constexpr char16_t kSpace = 32;
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (code == kEscape || code == kSpace) {
        close();
    }
    return false;
}

bool wAbout::Event_MouseDown(int /*x*/, int /*y*/) {
    close();
    return false;
}

void wAbout::Event_Opening() {
    setWindowTitle(QStringLiteral("About Quorvane"));
    AboutSt1->setText(QStringLiteral("Quorvane"));
    AboutSt2->setText(QStringLiteral("Version: 1.22 (12 Jun 2024)"));
    AboutSt3->setText(QStringLiteral("Copyright ") + QChar(169) + QStringLiteral(" 2024 Tandrel"));
    AboutSt4->setText(QStringLiteral("All rights reserved."));
    const App* app = App::instance();
    lbBuilt->setText(app != nullptr ? app->getBuiltStr() : builtText());
    StaticLink1->Initialize(makerAddress(), makerAddress());
    applyAppearanceColours();
}

void wAbout::applyAppearanceColours() {
    const App* app = App::instance();
    const bool dark = app != nullptr ? app->darkAppearance() : isDarkAppearance();
    // The link's blue and the build line's grey, lightened or darkened just enough to stay
    // readable on the window colour in force. The application's palette, not the window's
    // own: that one follows a change only on the next pass of the event loop.
    const QColor window = QApplication::palette(this).color(QPalette::Window);
    setTextColor(StaticLink1,
                 readableOn(dark ? QColor(0x80, 0x80, 0xFF) : QColor(0x00, 0x00, 0xFF), window));
    setTextColor(lbBuilt, readableOn(QColor(0x88, 0x88, 0x88), window));
}

void wAbout::keyPressEvent(QKeyEvent* event) {
    QString key = event->text();
    // Some platforms send Escape without text; give it its character code.
    if (key.isEmpty() && event->key() == Qt::Key_Escape) {
        key = QString(QChar(27));
    }
    Event_KeyDown(key);
    event->ignore();
}

void wAbout::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!rect().contains(at)) {
        // A press elsewhere dismisses the popup the way Qt does, and then still reaches the
        // widget under the pointer (a new press on the label opens a new About box).
        const QPointF global = event->globalPosition();
        const Qt::MouseButton button = event->button();
        const Qt::MouseButtons buttons = event->buttons();
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        QWidget::mousePressEvent(event);
        if (!isVisible()) {
            passOnPress(global, button, buttons, modifiers);
        }
        return;
    }
    Event_MouseDown(at.x(), at.y());
    event->accept();
}

void wAbout::paintEvent(QPaintEvent* /*event*/) {
    // A hairline edge: a frameless popup would otherwise melt into a window of the same colour.
    // Drawn inside the rectangle, so that it keeps its full width at every scale.
    QPainter g(this);
    g.setPen(QPen(frameEdgeColour(palette()), 1.0));
    g.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
