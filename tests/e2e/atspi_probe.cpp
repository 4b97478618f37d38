// Prints the accessibility tree of every application on the session's AT-SPI bus, one node a
// line: depth, role, name, text, extents in window coordinates (x,y,w,h) and states, separated
// by tabs (tabs, line breaks and backslashes inside texts escaped as \t, \n and \\).
// Exits 1 when the accessibility bus cannot be reached.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSet>
#include <QStringList>

#include <cstdio>

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
constexpr int kTimeoutMs = 2000;

struct Ref {
    QString service;
    QString path;
};

QString escaped(QString s) {
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return s;
}

class Walker {
  public:
    explicit Walker(QDBusConnection bus) : bus_(std::move(bus)) {}

    QDBusMessage call(const Ref& r, const QString& iface, const QString& method,
                      const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(r.service, r.path, iface, method);
        m.setArguments(args);
        return bus_.call(m, QDBus::Block, kTimeoutMs);
    }

    static bool ok(const QDBusMessage& m) {
        return m.type() == QDBusMessage::ReplyMessage && !m.arguments().isEmpty();
    }

    QList<Ref> children(const Ref& r) {
        QList<Ref> result;
        QDBusMessage m = call(r, kAccessible, QStringLiteral("GetChildren"));
        if (!ok(m))
            return result;
        const QDBusArgument arg = m.arguments().constFirst().value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QString service;
            QDBusObjectPath path;
            arg.beginStructure();
            arg >> service >> path;
            arg.endStructure();
            result.append({service, path.path()});
        }
        arg.endArray();
        return result;
    }

    QString name(const Ref& r) {
        QDBusMessage m = call(r, QStringLiteral("org.freedesktop.DBus.Properties"),
                              QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
        if (!ok(m))
            return {};
        return m.arguments().constFirst().value<QDBusVariant>().variant().toString();
    }

    QString text(const Ref& r, const QStringList& interfaces) {
        if (!interfaces.contains(QStringLiteral("org.a11y.atspi.Text")))
            return {};
        QDBusMessage m =
            call(r, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
        return ok(m) ? m.arguments().constFirst().toString() : QString();
    }

    QString extents(const Ref& r, const QStringList& interfaces) {
        if (!interfaces.contains(QStringLiteral("org.a11y.atspi.Component")))
            return {};
        // Coordinate type 1: relative to the top-level window.
        QDBusMessage m = call(r, QStringLiteral("org.a11y.atspi.Component"),
                              QStringLiteral("GetExtents"), {QVariant::fromValue(uint(1))});
        if (!ok(m))
            return {};
        const QDBusArgument arg = m.arguments().constFirst().value<QDBusArgument>();
        int x = 0, y = 0, w = 0, h = 0;
        arg.beginStructure();
        arg >> x >> y >> w >> h;
        arg.endStructure();
        return QStringLiteral("%1,%2,%3,%4").arg(x).arg(y).arg(w).arg(h);
    }

    QString states(const Ref& r) {
        static const char* const names[] = {
            "invalid",         "active",   "armed",       "busy",       "checked",    "collapsed",
            "defunct",         "editable", "enabled",     "expandable", "expanded",   "focusable",
            "focused",         "tooltip",  "horizontal",  "iconified",  "modal",      "multi-line",
            "multiselectable", "opaque",   "pressed",     "resizable",  "selectable", "selected",
            "sensitive",       "showing",  "single-line", "stale",      "transient",  "vertical",
            "visible"};
        QDBusMessage m = call(r, kAccessible, QStringLiteral("GetState"));
        if (!ok(m))
            return {};
        const QList<uint> bits = qdbus_cast<QList<uint>>(m.arguments().constFirst());
        QStringList out;
        for (int word = 0; word < bits.size(); ++word)
            for (int bit = 0; bit < 32; ++bit)
                if (bits[word] & (1u << bit)) {
                    const int index = word * 32 + bit;
                    out << (index < int(std::size(names)) ? QString::fromLatin1(names[index])
                                                          : QString::number(index));
                }
        return out.join(QLatin1Char(','));
    }

    void dump(const Ref& r, int depth) {
        const QString key = r.service + r.path;
        if (depth > 20 || seen_.contains(key))
            return;
        seen_.insert(key);
        QDBusMessage roleReply = call(r, kAccessible, QStringLiteral("GetRoleName"));
        QDBusMessage ifaceReply = call(r, kAccessible, QStringLiteral("GetInterfaces"));
        const QStringList interfaces =
            ok(ifaceReply) ? ifaceReply.arguments().constFirst().toStringList() : QStringList();
        std::printf("%d\t%s\t%s\t%s\t%s\t%s\n", depth,
                    qPrintable(ok(roleReply) ? roleReply.arguments().constFirst().toString()
                                             : QStringLiteral("?")),
                    qPrintable(escaped(name(r))), qPrintable(escaped(text(r, interfaces))),
                    qPrintable(extents(r, interfaces)), qPrintable(states(r)));
        for (const Ref& child : children(r))
            dump(child, depth + 1);
    }

  private:
    QDBusConnection bus_;
    QSet<QString> seen_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        std::fprintf(stderr, "no session bus\n");
        return 1;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    QDBusMessage reply = session.call(ask, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        std::fprintf(stderr, "no accessibility bus\n");
        return 1;
    }
    QDBusConnection a11y = QDBusConnection::connectToBus(reply.arguments().constFirst().toString(),
                                                         QStringLiteral("a11y"));
    if (!a11y.isConnected()) {
        std::fprintf(stderr, "cannot connect to the accessibility bus\n");
        return 1;
    }
    Walker walker(a11y);
    walker.dump({QStringLiteral("org.a11y.atspi.Registry"),
                 QStringLiteral("/org/a11y/atspi/accessible/root")},
                0);
    std::fflush(stdout);
    return 0;
}
