#include "open_url.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

QUrl urlForAddress(const QString& address) {
    const QString trimmed = address.trimmed();
    // "scheme:" followed by anything but a port number; "host:8080" is still a bare host.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:(?!\\d)"));
    if (trimmed.isEmpty() || scheme.match(trimmed).hasMatch()) {
        return QUrl(trimmed, QUrl::TolerantMode);
    }
    return QUrl(QStringLiteral("https://") + trimmed, QUrl::TolerantMode);
}

bool openUrl(const QString& address) {
    const QUrl url = urlForAddress(address);
    if (!url.isValid() || url.isEmpty()) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}
