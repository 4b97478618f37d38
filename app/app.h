#pragma once

#include <QApplication>
#include <QColor>
#include <QString>

#include <functional>
#include <memory>

#include "quorvane_version.h"

class AppearanceKeeper;
class classPreferences;

// The application object: opens the preferences store, holds the LED colours, builds the
// build-information text and copies object properties. Reached through App::instance().
class App : public QApplication {
    Q_OBJECT

  public:
    // The project's version (set in CMake), also set on the Qt application.
    static constexpr const char* kVersion = QUORVANE_VERSION;
    static constexpr const char* kOrganization = "Tandrel";
    static constexpr const char* kApplication = "Quorvane";
    // The reverse-DNS id of the desktop entry and the icon (set in CMake).
    static constexpr const char* kDesktopId = QUORVANE_APP_ID;

    App(int& argc, char** argv);
    ~App() override;

    // The single application object (nullptr before one is made).
    static App* instance();
    // Its preferences store: nullptr without an application or before Event_Opening.
    static classPreferences* preferences();

    // Opens cfgDB (its messages as modal message boxes), decides the appearance in force now
    // (palette, style, cDefault, cBorder) and starts following it. Runs once, before the main
    // window is made.
    void Event_Opening();
    // Copies every property (inherited ones included) of `a` into `b`; throws
    // std::runtime_error("a and b are of different types") when their classes differ.
    void CloneInto(QObject* a, QObject* b);
    // "Built <date>, <year> with <compiler> <version>" for the moment the program recorded
    // (setBuildMoment), in the user's locale for dates.
    QString getBuiltStr() const;

    QColor cDefault{0xFF, 0xFF, 0x00};
    // The outline of the LEDs and the status bar, chosen with cDefault: black in the light
    // appearance, a light grey in the dark one.
    QColor cBorder{0x00, 0x00, 0x00};
    std::unique_ptr<classPreferences> cfgDB;
    const QColor cSelected{0xFF, 0x00, 0x00};

    // How the store's messages reach the user: a modal message box unless a test replaces it
    // before Event_Opening runs.
    std::function<void(const QString&)> showMessage;

    // True while the dark appearance is in force.
    bool darkAppearance() const;
    // Decides the appearance again (setDarkAppearanceOverride, the portal, the platform
    // palette) and applies it; Event_Opening and the live changes come through here.
    void refreshAppearance();

  signals:
    // After cDefault, cBorder and the application palette have followed a change of the
    // appearance (or of the palette in force). Widgets' own palettes catch up on the next
    // pass of the event loop, so handlers read QGuiApplication::palette().
    void appearanceChanged(bool dark);

  protected:
    bool event(QEvent* event) override;

  private:
    void takeAppearanceColours();

    bool opened_ = false;
    std::unique_ptr<AppearanceKeeper> appearance_;
};
