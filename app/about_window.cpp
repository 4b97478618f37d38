#include "about_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "app.h"
#include "appearance.h"
#include "build_info.h"
#include "picture_cache.h"
#include "url_link.h"

#ifndef QUORVANE_MAKER_URL
#define QUORVANE_MAKER_URL "www.tandrel.com"
#endif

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
}

wAbout::~wAbout() = default;

QString wAbout::makerAddress() {
    return QStringLiteral(QUORVANE_MAKER_URL);
}

void wAbout::cIcon_Paint(QWidget* /*canvas*/, QPainter& g) {
    g.drawImage(QRect(0, 0, 48, 48), sevensegred48Picture(), QRect(0, 0, 48, 48));
}

bool wAbout::Event_KeyDown(const QString& key) {
    const int code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (code == 27 || code == 32) {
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
    if (isDarkAppearance()) {
        setTextColor(StaticLink1, QColor(0x80, 0x80, 0xFF));
    }
    setTextColor(lbBuilt, QColor(0x88, 0x88, 0x88));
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
        // A press elsewhere dismisses the popup the way Qt does, so the press still reaches
        // the widget under the pointer (a new press on the label opens a new About box).
        QWidget::mousePressEvent(event);
        return;
    }
    Event_MouseDown(at.x(), at.y());
    event->accept();
}

void wAbout::paintEvent(QPaintEvent* /*event*/) {
    // A hairline edge: a frameless popup would otherwise melt into a window of the same colour.
    QPainter g(this);
    g.setPen(palette().color(QPalette::Mid));
    g.drawRect(rect().adjusted(0, 0, -1, -1));
}
