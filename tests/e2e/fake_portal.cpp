// A stand-in for the desktop portal's Settings interface on a private session bus, so the
// program under test starts in the light or the dark appearance on request, and sees the
// setting change while it runs.
// Usage: e2e_fake_portal <color-scheme>         serve the setting (0 no preference, 1 dark,
//                                                2 light); prints "ready" once the portal's
//                                                name is owned
//        e2e_fake_portal --set <color-scheme>   tell the running stand-in to change the
//                                                setting; it emits SettingChanged as a real
//                                                portal does
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

#include <cstdio>
#include <cstring>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
// The stand-in's own control interface, beside the portal's.
const QString kControlPath = QStringLiteral("/e2e/control");
const QString kControl = QStringLiteral("e2e.FakePortal");

}  // namespace

class FakeSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
    Q_PROPERTY(uint version READ version CONSTANT)

  public:
    explicit FakeSettings(uint scheme) : scheme_(scheme) {}
    uint version() const { return 1; }

    // Changes the setting and announces it on the bus.
    bool change(uint scheme) {
        scheme_ = scheme;
        QDBusMessage signal =
            QDBusMessage::createSignal(kPath, kSettings, QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme_)));
        return QDBusConnection::sessionBus().send(signal);
    }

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

class Control : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "e2e.FakePortal")

  public:
    explicit Control(FakeSettings& settings) : settings_(settings) {}

  public slots:
    void SetColorScheme(uint scheme) {
        if (scheme > 2) {
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("color-scheme is 0, 1 or 2"));
            return;
        }
        if (!settings_.change(scheme))
            sendErrorReply(QDBusError::Failed, QStringLiteral("could not emit SettingChanged"));
    }

  private:
    FakeSettings& settings_;
};

namespace {

bool readScheme(const char* text, uint& scheme) {
    bool ok = false;
    scheme = QString::fromLocal8Bit(text).toUInt(&ok);
    return ok && scheme <= 2;
}

int setScheme(uint scheme) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kControlPath, kControl,
                                                       QStringLiteral("SetColorScheme"));
    call << scheme;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "the fake portal did not take the setting: %s\n",
                     qPrintable(reply.errorMessage()));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    uint scheme = 0;
    if (argc == 3 && std::strcmp(argv[1], "--set") == 0 && readScheme(argv[2], scheme))
        return setScheme(scheme);
    if (argc != 2 || !readScheme(argv[1], scheme)) {
        std::fprintf(stderr, "usage: e2e_fake_portal [--set] 0|1|2\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeSettings settings(scheme);
    Control control(settings);
    if (!bus.registerObject(
            kPath, &settings,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !bus.registerObject(kControlPath, &control, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(kService)) {
        std::fprintf(stderr, "cannot register the portal: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_portal.moc"
