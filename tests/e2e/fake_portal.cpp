// A stand-in for the desktop portal's Settings interface on a private session bus, so the
// program under test starts in the light or the dark appearance on request.
// Usage: e2e_fake_portal <color-scheme>   (0 no preference, 1 dark, 2 light)
// Prints "ready" once the portal's name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

#include <cstdio>

class FakeSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
    Q_PROPERTY(uint version READ version CONSTANT)

  public:
    explicit FakeSettings(uint scheme) : scheme_(scheme) {}
    uint version() const { return 1; }

  public slots:
    QDBusVariant ReadOne(const QString& ns, const QString& key) {
        if (!known(ns, key))
            return {};
        return QDBusVariant(QVariant::fromValue(scheme_));
    }
    // The older call wraps the value in one more variant, as real portals do.
    QDBusVariant Read(const QString& ns, const QString& key) {
        if (!known(ns, key))
            return {};
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme_))));
    }

  private:
    bool known(const QString& ns, const QString& key) {
        if (ns == QLatin1String("org.freedesktop.appearance") &&
            key == QLatin1String("color-scheme"))
            return true;
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                       QStringLiteral("Requested setting not found"));
        return false;
    }
    uint scheme_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool ok = false;
    const uint scheme = argc > 1 ? QString::fromLocal8Bit(argv[1]).toUInt(&ok) : 0;
    if (argc != 2 || !ok || scheme > 2) {
        std::fprintf(stderr, "usage: e2e_fake_portal 0|1|2\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeSettings settings(scheme);
    if (!bus.registerObject(
            QStringLiteral("/org/freedesktop/portal/desktop"), &settings,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "cannot register the portal: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_portal.moc"
