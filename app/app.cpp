#include "app.h"

#include <QEvent>
#include <QIcon>
#include <QMetaObject>
#include <QMetaProperty>
#include <QTimer>

#include <stdexcept>
#include <typeinfo>

#include "appearance.h"
#include "build_info.h"
#include "message_box.h"
#include "palette.h"
#include "picture_cache.h"
#include "preferences.h"

namespace {

App* theApp = nullptr;

// Runs before the Qt application object exists, where Qt reads its platform settings.
// Qt 6 always scales for high pixel densities; only Windows needs an opt-in for the dark
// appearance (Linux follows the desktop, macOS opts in through the bundle's Info.plist).
int& prepareStartup(int& argc) {
#ifdef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "windows:darkmode=2");
    }
#endif
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    return argc;
}

// Gives the application its window icon after the first paint of a window: reading the picture
// is the run's first image read, which costs milliseconds (Qt looks up its image plugins then),
// and nothing needs the icon before a window shows.
class IconAfterFirstPaint : public QObject {
  public:
    explicit IconAfterFirstPaint(QCoreApplication* app) : QObject(app) {
        app->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, parent(), [] {
                QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/sevensegred48.png")));
            });
            deleteLater();
        }
        return false;
    }
};

}  // namespace

App::App(int& argc, char** argv)
    : QApplication(prepareStartup(argc), argv), showMessage(showMessageBox) {
    setApplicationVersion(QString::fromLatin1(kVersion));
    setOrganizationName(QString::fromLatin1(kOrganization));
    setApplicationName(QString::fromLatin1(kApplication));
    initShellResources();
    // Ties the windows to the installed desktop entry (Wayland's app id, the task bar icon).
    setDesktopFileName(QString::fromLatin1(kDesktopId));
    // The bundled icon (the installed theme icon's 48-pixel picture: no theme lookup), once a
    // window has painted.
    new IconAfterFirstPaint(this);
    theApp = this;
}

App::~App() {
    // The store closes its file before the Qt application goes away.
    cfgDB.reset();
    appearance_.reset();
    if (theApp == this) {
        theApp = nullptr;
    }
}

App* App::instance() {
    return theApp;
}

classPreferences* App::preferences() {
    return theApp != nullptr ? theApp->cfgDB.get() : nullptr;
}

void App::Event_Opening() {
    if (opened_) {
        return;
    }
    opened_ = true;
    cfgDB = std::make_unique<classPreferences>(QString::fromLatin1(kOrganization),
                                               QString::fromLatin1(kApplication),
                                               [this](const QString& text) {
                                                   if (showMessage) {
                                                       showMessage(text);
                                                   }
                                               });
    refreshAppearance();
}

bool App::darkAppearance() const {
    return appearance_ != nullptr ? appearance_->dark() : isDarkAppearance();
}

void App::refreshAppearance() {
    if (appearance_ == nullptr) {
        appearance_ = std::make_unique<AppearanceKeeper>();
        connect(appearance_.get(), &AppearanceKeeper::changed, this, [this](bool dark) {
            takeAppearanceColours();
            emit appearanceChanged(dark);
        });
        takeAppearanceColours();
        return;
    }
    appearance_->refresh();
}

void App::takeAppearanceColours() {
    const bool dark = appearance_->dark();
    cDefault = unlitLedColour(dark);
    cBorder = outlineColour(dark);
}

bool App::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange && appearance_ != nullptr) {
        appearance_->applicationPaletteChanged();
    }
    return QApplication::event(event);
}

void App::CloneInto(QObject* a, QObject* b) {
    if (a == nullptr || b == nullptr) {
        throw std::invalid_argument("CloneInto needs a source and a target object");
    }
    const QMetaObject* type = a->metaObject();
    // typeid catches subclasses that lack Q_OBJECT and so share their base's class name.
    if (qstrcmp(type->className(), b->metaObject()->className()) != 0 || typeid(*a) != typeid(*b)) {
        throw std::runtime_error("a and b are of different types");
    }
    for (int i = 0; i < type->propertyCount(); ++i) {
        const QMetaProperty property = type->property(i);
        if (property.isWritable()) {
            property.write(b, property.read(a));
        }
    }
}

QString App::getBuiltStr() const {
    return builtText();
}
