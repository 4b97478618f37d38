// Runs on a private session bus (dbus-run-session) with a stand-in for the desktop portal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include "app.h"
#include "appearance.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Plays the portal's Settings interface: a test sets the two switches, and asked records the calls
// in order. The class info gives the exported slots the portal's interface name, without which Qt
// would derive one from the class. QDBusContext is what lets a slot send an error reply.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

  public:
    // Unsigned because fromValue carries the C++ type onto the bus, so an int here would change
    // the type callers receive.
    uint scheme = 0;
    bool hasReadOne = true;
    QStringList asked;

  public slots:
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key) {
        // Recorded before the refusal below, so a refused call shows up in asked too.
        asked << QStringLiteral("ReadOne ") + nameSpace + QLatin1Char(' ') + key;
        if (!hasReadOne) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method"));
            // Once an error reply is sent, Qt ignores the slot's return value.
            return {};
        }
        return QDBusVariant(QVariant::fromValue(scheme));
    }
    // The older call wraps the value in one more variant.
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        asked << QStringLiteral("Read ") + nameSpace + QLatin1Char(' ') + key;
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme))));
    }
};

// Changes two roles of the current palette and does not restore them, so each test calls this
// before it relies on the appearance.
void usePalette(bool dark) {
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xEF, 0xEF, 0xEF));
    palette.setColor(QPalette::WindowText,
                     dark ? QColor(0xF0, 0xF0, 0xF0) : QColor(0x10, 0x10, 0x10));
    QGuiApplication::setPalette(palette);
}

// Puts a new FakePortal on the bus for each test, so scheme, hasReadOne and asked start from their
// defaults.
class PortalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.isConnected()) << "run under dbus-run-session";
        // Fails if another process already owns the name, as a real portal in a desktop session
        // would.
        ASSERT_TRUE(bus.registerService(kService));
        ASSERT_TRUE(bus.registerObject(kPath, &portal, QDBusConnection::ExportAllSlots));
    }
    void TearDown() override {
        // Both go before portal is destroyed, and the NoPortal test needs the name to be free
        // again.
        QDBusConnection::sessionBus().unregisterObject(kPath);
        QDBusConnection::sessionBus().unregisterService(kService);
    }
    FakePortal portal;
};

}  // namespace

TEST_F(PortalTest, ThePortalsColourSchemeWinsOverThePalette) {
    struct Case {
        uint scheme;
        bool paletteDark;
        bool dark;
    };
    // 1 prefers dark, 2 prefers light, 0 has no preference and leaves it to the palette.
    const Case cases[] = {{1, false, true}, {2, true, false}, {0, true, true}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scheme " << c.scheme << " palette dark " << c.paletteDark);
        // The first two rows set the palette against the scheme, so an answer taken from the
        // palette would fail them.
        portal.scheme = c.scheme;
        usePalette(c.paletteDark);
        EXPECT_EQ(isDarkAppearance(), c.dark);
    }
    EXPECT_EQ(portal.asked.first(),
              QStringLiteral("ReadOne org.freedesktop.appearance color-scheme"));
}

TEST_F(PortalTest, AnOlderPortalIsAskedThroughRead) {
    portal.hasReadOne = false;
    portal.scheme = 1;
    // With a light palette, the dark answer has to come from the value returned by Read.
    usePalette(false);
    EXPECT_TRUE(isDarkAppearance());
    EXPECT_EQ(portal.asked,
              QStringList({QStringLiteral("ReadOne org.freedesktop.appearance color-scheme"),
                           QStringLiteral("Read org.freedesktop.appearance color-scheme")}));
}

// The portal's SettingChanged signal, as a real portal sends it.
void announce(const QString& nameSpace, const QString& key, uint value) {
    QDBusMessage signal = QDBusMessage::createSignal(
        kPath, QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
    // The value is wrapped so that the third argument travels as a variant, not as a bare unsigned
    // integer.
    signal << nameSpace << key << QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
    ASSERT_TRUE(QDBusConnection::sessionBus().send(signal));
}

TEST_F(PortalTest, TheApplicationFollowsSettingChangedWhileItRuns) {
    App* app = App::instance();
    ASSERT_NE(app, nullptr);
    usePalette(false);
    portal.scheme = 2;
    // The App is shared by the whole run, so this brings it to a known light state. The spy is
    // made afterwards and does not count that change.
    app->refreshAppearance();
    ASSERT_FALSE(app->darkAppearance());
    QSignalSpy changed(app, &App::appearanceChanged);
    const QString appearance = QStringLiteral("org.freedesktop.appearance");

    // The fake's scheme stays at 2, so turning dark must come from the value in the signal, not
    // from asking the portal again.
    announce(appearance, QStringLiteral("color-scheme"), 1);
    ASSERT_TRUE(changed.wait(3000));
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_TRUE(app->darkAppearance());
    EXPECT_EQ(app->cDefault, QColor(0x2B2B2B));

    // Other settings, and a repeat of the same value, change nothing.
    announce(appearance, QStringLiteral("contrast"), 1);
    // The 2 would turn the application light if the key were matched without its namespace.
    announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 2);
    announce(appearance, QStringLiteral("color-scheme"), 1);
    // With no signal expected there is nothing to wait for, so the event loop simply runs long
    // enough for the three messages to arrive.
    QTest::qWait(300);
    EXPECT_EQ(changed.count(), 1);

    // No preference leaves it to the (light) palette.
    announce(appearance, QStringLiteral("color-scheme"), 0);
    ASSERT_TRUE(changed.wait(3000));
    EXPECT_FALSE(changed.at(1).at(0).toBool());
    EXPECT_EQ(app->cDefault, QColor(0xDBDBDB));
}

TEST(NoPortal, ThePaletteDecides) {
    // A working bus shows that it is the portal that is absent here, not the connection.
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    usePalette(true);
    EXPECT_TRUE(isDarkAppearance());
    usePalette(false);
    EXPECT_FALSE(isDarkAppearance());
}

int main(int argc, char** argv) {
    // One App serves the whole run, since PortalTest makes none, and it is what App::instance()
    // returns above.
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "appearance_portal_test.moc"
