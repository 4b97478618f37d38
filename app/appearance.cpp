#include "appearance.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

#include <functional>

#include "appearance_style.h"
#include "palette.h"

#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>
#define QUORVANE_HAS_PORTAL 1
#endif

namespace {

std::optional<bool> overrideDark;

const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kColourSchemeKey = QStringLiteral("color-scheme");

#ifdef QUORVANE_HAS_PORTAL
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The portal's colour scheme: 1 prefers dark, 2 prefers light, 0 (or anything else) no
// preference. Older portals wrap the value in more variants.
std::optional<bool> schemeAnswer(QVariant value) {
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth) {
        value = value.value<QDBusVariant>().variant();
    }
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok || (scheme != 1 && scheme != 2)) {
        return std::nullopt;
    }
    return scheme == 1;
}

// Reads the portal's colour scheme. A short timeout keeps a missing or stuck portal from
// delaying start-up.
std::optional<bool> portalDark() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    constexpr int timeoutMs = 300;
    auto ask = [&](const QString& method) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, method);
        call << kAppearanceNamespace << kColourSchemeKey;
        return bus.call(call, QDBus::Block, timeoutMs);
    };
    QDBusMessage reply = ask(QStringLiteral("ReadOne"));
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")) {
        // Older portals have only Read, which wraps the value in one more variant. A portal
        // that timed out or is missing is not asked twice.
        reply = ask(QStringLiteral("Read"));
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return schemeAnswer(reply.arguments().constFirst());
}

// Receives the portal's SettingChanged signal and passes on colour-scheme changes.
class PortalListener : public QObject {
    Q_OBJECT

  public:
    explicit PortalListener(std::function<void(std::optional<bool>)> changed)
        : changed_(std::move(changed)) {
        // QtDBus binds a bus signal to a slot only by its name.
        QDBusConnection::sessionBus().connect(kPortalService, kPortalPath, kSettingsInterface,
                                              QStringLiteral("SettingChanged"), this,
                                              SLOT(settingChanged(QString, QString, QDBusVariant)));
    }

  public slots:
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value) {
        if (nameSpace == kAppearanceNamespace && key == kColourSchemeKey) {
            changed_(schemeAnswer(QVariant::fromValue(value)));
        }
    }

  private:
    std::function<void(std::optional<bool>)> changed_;
};
#endif

// True for the plain Fusion style, which ours refines without changing anything else.
bool isPlainFusion(const QStyle* style) {
    return style != nullptr && qobject_cast<const AppearanceStyle*>(style) == nullptr &&
           style->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0;
}

// Sets a flag for the lifetime of a scope.
class Flag {
  public:
    explicit Flag(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~Flag() { flag_ = before_; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

  private:
    bool& flag_;
    bool before_;
};

}  // namespace

bool isDarkAppearance() {
    if (overrideDark) {
        return *overrideDark;
    }
#ifdef QUORVANE_HAS_PORTAL
    if (const std::optional<bool> dark = portalDark()) {
        return *dark;
    }
#endif
    return isDarkPalette(QGuiApplication::palette());
}

void setDarkAppearanceOverride(std::optional<bool> dark) {
    overrideDark = dark;
}

AppearanceKeeper::AppearanceKeeper(QObject* parent)
    : QObject(parent), platformPalette_(QGuiApplication::palette()) {
#ifdef QUORVANE_HAS_PORTAL
    portalAnswer_ = portalDark();
    portalListener_ = std::make_unique<PortalListener>(
        [this](std::optional<bool> dark) { portalSchemeChanged(dark); });
#endif
    dark_ = decide();
    Flag busy(applying_);
    // Plain Fusion (Qt's choice where the desktop names no style) gets our edges and focus
    // ring in either appearance; a desktop's own style is left to draw its own.
    if (isPlainFusion(QApplication::style())) {
        QApplication::setStyle(new AppearanceStyle);
        platformPalette_ = QGuiApplication::palette();
    }
    if (isDarkPalette(platformPalette_) != dark_) {
        install(dark_);
    }
}

AppearanceKeeper::~AppearanceKeeper() {
    // The tool-tip palette outlives the application object; the rest goes with it.
    if (installed_) {
        QToolTip::setPalette(replacedToolTipPalette_);
    }
}

bool AppearanceKeeper::decide() const {
    if (overrideDark) {
        return *overrideDark;
    }
    if (portalAnswer_) {
        return *portalAnswer_;
    }
    return isDarkPalette(platformPalette_);
}

void AppearanceKeeper::refresh() {
    if (applying_) {
        return;
    }
    const QPalette before = QGuiApplication::palette();
    const bool wasDark = dark_;
    {
        Flag busy(applying_);
        dark_ = decide();
        if (installed_ && installedDark_ != dark_) {
            restore();
        }
        if (!installed_ && isDarkPalette(platformPalette_) != dark_) {
            install(dark_);
        }
    }
    if (dark_ != wasDark || !(QGuiApplication::palette() == before)) {
        emit changed(dark_);
    }
}

void AppearanceKeeper::applicationPaletteChanged() {
    // While our palette is installed it hides the platform's; whatever we set ourselves is
    // not news either.
    if (applying_ || installed_) {
        return;
    }
    platformPalette_ = QGuiApplication::palette();
    refresh();
}

void AppearanceKeeper::portalSchemeChanged(std::optional<bool> dark) {
    portalAnswer_ = dark;
    refresh();
}

void AppearanceKeeper::install(bool dark) {
    if (!installed_) {
        replacedPalette_ = QGuiApplication::palette();
        replacedToolTipPalette_ = QToolTip::palette();
        // Empty when our style is in force already and stays on the way back.
        const QStyle* current = QApplication::style();
        replacedStyle_ =
            current != nullptr && qobject_cast<const AppearanceStyle*>(current) == nullptr
                ? current->name()
                : QString();
    }
    if (qobject_cast<AppearanceStyle*>(QApplication::style()) == nullptr) {
        // The style goes first: a new style resets the palettes the widgets start from.
        QApplication::setStyle(new AppearanceStyle);
    }
    const QPalette palette = appearancePalette(dark);
    QApplication::setPalette(palette);
    QToolTip::setPalette(palette);
    installed_ = true;
    installedDark_ = dark;
}

void AppearanceKeeper::restore() {
    if (!replacedStyle_.isEmpty()) {
        QStyle* style = QStyleFactory::create(replacedStyle_);
        if (style == nullptr || isPlainFusion(style)) {
            delete style;
            style = new AppearanceStyle;
        }
        QApplication::setStyle(style);
    }
    QApplication::setPalette(replacedPalette_);
    QToolTip::setPalette(replacedToolTipPalette_);
    installed_ = false;
    // The platform's palette may have changed while ours hid it.
    platformPalette_ = QGuiApplication::palette();
}

#ifdef QUORVANE_HAS_PORTAL
#include "appearance.moc"
#endif
