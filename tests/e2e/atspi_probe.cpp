// Reads the accessibility tree of the applications on the session's AT-SPI bus.
//
//   e2e_atspi_probe                   every node, depth first
//   e2e_atspi_probe children REF      the direct children of one node (depth 1)
//   e2e_atspi_probe action REF NAME   runs the node's action called NAME, prints true or false
//   e2e_atspi_probe listen            prints "ready", then one line per event until ended:
//                                     kind (focus, state-changed:checked, text-changed:insert,
//                                     property-change:accessible-name ...), detail, the
//                                     source's reference and the event's text (for an event
//                                     without one, such as state-changed:showing, the source's
//                                     name at the moment it was heard)
//
// A node is printed on one line: depth, role, name, text, extents on the screen (x,y,w,h),
// states and its reference (bus name and object path, "SERVICE/PATH"), separated by
// tabs (tabs, line breaks and backslashes inside texts escaped as \t, \n and \\).
// Exits 1 when the accessibility bus cannot be reached or a call fails, 2 for a node without
// the named action.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <utility>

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
        // Coordinate type 0: the screen. Qt 6.4 gets window coordinates (type 1) wrong below a
        // frame: it moves the top-left corner and keeps the bottom-right one, so the size grows
        // by the window's position.
        QDBusMessage m = call(r, QStringLiteral("org.a11y.atspi.Component"),
                              QStringLiteral("GetExtents"), {QVariant::fromValue(uint(0))});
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
        static const char* const names[] = {"invalid",         "active",
                                            "armed",           "busy",
                                            "checked",         "collapsed",
                                            "defunct",         "editable",
                                            "enabled",         "expandable",
                                            "expanded",        "focusable",
                                            "focused",         "tooltip",
                                            "horizontal",      "iconified",
                                            "modal",           "multi-line",
                                            "multiselectable", "opaque",
                                            "pressed",         "resizable",
                                            "selectable",      "selected",
                                            "sensitive",       "showing",
                                            "single-line",     "stale",
                                            "transient",       "vertical",
                                            "visible",         "manages-descendants",
                                            "indeterminate",   "required",
                                            "truncated",       "animated",
                                            "invalid-entry",   "supports-autocompletion",
                                            "selectable-text", "is-default",
                                            "visited",         "checkable",
                                            "has-popup",       "read-only"};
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

    void print(const Ref& r, int depth) {
        QDBusMessage roleReply = call(r, kAccessible, QStringLiteral("GetRoleName"));
        QDBusMessage ifaceReply = call(r, kAccessible, QStringLiteral("GetInterfaces"));
        const QStringList interfaces =
            ok(ifaceReply) ? ifaceReply.arguments().constFirst().toStringList() : QStringList();
        std::printf("%d\t%s\t%s\t%s\t%s\t%s\t%s\n", depth,
                    qPrintable(ok(roleReply) ? roleReply.arguments().constFirst().toString()
                                             : QStringLiteral("?")),
                    qPrintable(escaped(name(r))), qPrintable(escaped(text(r, interfaces))),
                    qPrintable(extents(r, interfaces)), qPrintable(states(r)),
                    qPrintable(escaped(r.service + r.path)));
    }

    void dump(const Ref& r, int depth) {
        const QString key = r.service + r.path;
        if (depth > 20 || seen_.contains(key))
            return;
        seen_.insert(key);
        print(r, depth);
        for (const Ref& child : children(r))
            dump(child, depth + 1);
    }

    // The index of the action called `wanted` (GetActions gives name, description and key
    // binding of each), -1 when there is none, nothing when the call failed.
    std::optional<int> actionIndex(const Ref& r, const QString& wanted) {
        QDBusMessage m =
            call(r, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions"));
        if (!ok(m))
            return std::nullopt;
        const QDBusArgument arg = m.arguments().constFirst().value<QDBusArgument>();
        int index = -1;
        arg.beginArray();
        for (int k = 0; !arg.atEnd(); ++k) {
            QString actionName, description, keyBinding;
            arg.beginStructure();
            arg >> actionName >> description >> keyBinding;
            arg.endStructure();
            if (index < 0 && actionName == wanted)
                index = k;
        }
        arg.endArray();
        return index;
    }

    // 0 when the action ran (printing what DoAction answered), 2 when there is no such
    // action, 1 when a call failed.
    int runAction(const Ref& r, const QString& wanted) {
        const std::optional<int> index = actionIndex(r, wanted);
        if (!index) {
            std::fprintf(stderr, "GetActions failed\n");
            return 1;
        }
        if (*index < 0) {
            std::fprintf(stderr, "no action %s\n", qPrintable(wanted));
            return 2;
        }
        QDBusMessage m = call(r, QStringLiteral("org.a11y.atspi.Action"),
                              QStringLiteral("DoAction"), {QVariant::fromValue(*index)});
        if (!ok(m)) {
            std::fprintf(stderr, "DoAction failed\n");
            return 1;
        }
        std::printf("%s\n", m.arguments().constFirst().toBool() ? "true" : "false");
        return 0;
    }

  private:
    QDBusConnection bus_;
    QSet<QString> seen_;
};

// Hears the events a screen reader hears. The programs send an event only while someone has
// registered for it with the registry, so registering comes first.
class Listener : public QObject {
    Q_OBJECT

  public:
    explicit Listener(QDBusConnection bus) : bus_(std::move(bus)), walker_(bus_) {}

    bool start() {
        // Qt D-Bus delivers signals to named slots only.
        const std::pair<const char*, const char*> heardSignals[] = {
            {"org.a11y.atspi.Event.Object", "StateChanged"},
            {"org.a11y.atspi.Event.Object", "TextChanged"},
            {"org.a11y.atspi.Event.Object", "PropertyChange"},
            {"org.a11y.atspi.Event.Focus", "Focus"}};
        for (const auto& [iface, member] : heardSignals) {
            if (!bus_.connect(QString(), QString(), QString::fromLatin1(iface),
                              QString::fromLatin1(member), this, SLOT(heard(QDBusMessage)))) {
                std::fprintf(stderr, "cannot listen to %s\n", member);
                return false;
            }
        }
        for (const char* event :
             {"object:state-changed:checked", "object:state-changed:focused",
              "object:state-changed:showing", "object:state-changed:selected",
              "object:property-change:accessible-name", "object:text-changed", "focus:"}) {
            QDBusMessage m = QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.atspi.Registry"),
                QStringLiteral("/org/a11y/atspi/registry"),
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
            m << QString::fromLatin1(event);
            const QDBusMessage reply = bus_.call(m, QDBus::Block, kTimeoutMs);
            if (reply.type() != QDBusMessage::ReplyMessage) {
                std::fprintf(stderr, "RegisterEvent %s: %s\n", event,
                             qPrintable(reply.errorMessage()));
                return false;
            }
        }
        std::printf("ready\n");
        std::fflush(stdout);
        return true;
    }

  public slots:
    void heard(const QDBusMessage& m) {
        // Arguments: kind, detail1, detail2, data (a variant), properties.
        const QVariantList args = m.arguments();
        QString kind =
            m.member() == QLatin1String("Focus")            ? QStringLiteral("focus")
            : m.member() == QLatin1String("StateChanged")   ? QStringLiteral("state-changed")
            : m.member() == QLatin1String("PropertyChange") ? QStringLiteral("property-change")
                                                            : QStringLiteral("text-changed");
        const QString detail = args.value(0).toString();
        if (!detail.isEmpty())
            kind += QLatin1Char(':') + detail;
        QString text;
        if (args.size() > 3) {
            const QVariant data = args[3].value<QDBusVariant>().variant();
            if (data.metaType() == QMetaType::fromType<QString>())
                text = data.toString();
        }
        // What a screen reader would read of the source now: its name.
        const bool named = m.member() == QLatin1String("PropertyChange") ||
                           detail == QLatin1String("showing") ||
                           detail == QLatin1String("selected");
        if (text.isEmpty() && named)
            text = walker_.name({m.service(), m.path()});
        std::printf("%s\t%d\t%s\t%s\n", qPrintable(kind), args.value(1).toInt(),
                    qPrintable(escaped(m.service() + m.path())), qPrintable(escaped(text)));
        std::fflush(stdout);
    }

  private:
    QDBusConnection bus_;
    Walker walker_;
};

// "SERVICE/PATH" as the probe prints it: the bus name ends where the object path begins.
std::optional<Ref> parseRef(const QString& text) {
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return std::nullopt;
    return Ref{text.left(slash), text.mid(slash)};
}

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
    const QStringList args = app.arguments().mid(1);
    int status = 0;
    if (args == QStringList{QStringLiteral("listen")}) {
        Listener listener(a11y);
        return listener.start() ? app.exec() : 1;
    }
    if (args.isEmpty()) {
        walker.dump({QStringLiteral("org.a11y.atspi.Registry"),
                     QStringLiteral("/org/a11y/atspi/accessible/root")},
                    0);
    } else if (const std::optional<Ref> node = args.size() >= 2 ? parseRef(args[1]) : std::nullopt;
               !node) {
        std::fprintf(stderr, "usage: e2e_atspi_probe [children REF | action REF NAME | listen]\n");
        status = 1;
    } else if (args[0] == QLatin1String("children") && args.size() == 2) {
        for (const Ref& child : walker.children(*node))
            walker.print(child, 1);
    } else if (args[0] == QLatin1String("action") && args.size() == 3) {
        status = walker.runAction(*node, args[2]);
    } else {
        std::fprintf(stderr, "usage: e2e_atspi_probe [children REF | action REF NAME | listen]\n");
        status = 1;
    }
    std::fflush(stdout);
    return status;
}

#include "atspi_probe.moc"
