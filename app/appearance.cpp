#include "appearance.h"

#include <QGuiApplication>
#include <QPalette>

#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>
#endif

namespace {

std::optional<bool> overrideDark;

#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
// Reads the portal's colour scheme: 1 prefers dark, 2 prefers light, 0 no preference.
// A short timeout keeps a missing or stuck portal from delaying start-up.
std::optional<bool> portalDark() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    constexpr int timeoutMs = 300;
    auto ask = [&](const QString& method) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), method);
        call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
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
    QVariant value = reply.arguments().constFirst();
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth) {
        value = value.value<QDBusVariant>().variant();
    }
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok || scheme == 0) {
        return std::nullopt;
    }
    return scheme == 1;
}
#endif

bool paletteDark() {
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightnessF() <
           palette.color(QPalette::WindowText).lightnessF();
}

}  // namespace

bool isDarkAppearance() {
    if (overrideDark) {
        return *overrideDark;
    }
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    if (const std::optional<bool> dark = portalDark()) {
        return *dark;
    }
#endif
    return paletteDark();
}

void setDarkAppearanceOverride(std::optional<bool> dark) {
    overrideDark = dark;
}
