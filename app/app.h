#pragma once

#include <QApplication>
#include <QColor>
#include <QString>

#include <functional>
#include <memory>

class classPreferences;

// The application object: opens the preferences store, holds the LED colours, builds the
// build-information text and copies object properties. Reached through App::instance().
class App : public QApplication {
    Q_OBJECT

  public:
    // The version record; the version itself is also set on the Qt application.
    static constexpr const char* kVersion = "1.20.0";
    static constexpr const char* kStage = "development";
    static constexpr int kNonReleaseVersion = 0;
    static constexpr const char* kOrganization = "Tandrel";
    static constexpr const char* kApplication = "Quorvane";
    // The reverse-DNS id of the desktop entry and the icon.
    static constexpr const char* kDesktopId = "com.tandrel.Quorvane";

    App(int& argc, char** argv);
    ~App() override;

    // The single application object (nullptr before one is made).
    static App* instance();

    // Opens cfgDB (its messages as modal message boxes) and chooses cDefault for the
    // appearance in force now. Runs once, before the main window is made.
    virtual void Event_Opening();
    // Copies every property (inherited ones included) of `a` into `b`; throws
    // std::runtime_error("a and b are of different types") when their classes differ.
    virtual void CloneInto(QObject* a, QObject* b);
    // "Built <date>, <year> with <compiler> <version>" for the moment this binary was built.
    virtual QString getBuiltStr() const;

    QColor cDefault{0xFF, 0xFF, 0x00};
    std::unique_ptr<classPreferences> cfgDB;
    const QColor cSelected{0xFF, 0x00, 0x00};

    // How the store's messages reach the user: a modal message box unless a test replaces it
    // before Event_Opening runs.
    std::function<void(const QString&)> showMessage;

  private:
    bool opened_ = false;
};
