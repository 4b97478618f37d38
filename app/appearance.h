#pragma once

#include <QObject>
#include <QPalette>
#include <QString>

#include <memory>
#include <optional>

// True when the desktop shows the dark appearance. On Linux the desktop portal's
// colour-scheme setting decides; without an answer the application palette does.
bool isDarkAppearance();

// Replaces the answer of isDarkAppearance() until reset with std::nullopt (for tests).
void setDarkAppearanceOverride(std::optional<bool> dark);

// Decides light or dark for the running application and keeps its palette and style in step.
// The answer comes from the override, else the portal's colour-scheme setting (followed
// through its SettingChanged signal), else the platform's own palette. When the platform's
// palette already matches the answer it is left alone; otherwise Fusion with our own palette
// for that appearance replaces it until the answer changes back. Plain Fusion, the platform's
// style where the desktop names none, gives way to ours (AppearanceStyle) in either case.
class AppearanceKeeper : public QObject {
    Q_OBJECT

  public:
    explicit AppearanceKeeper(QObject* parent = nullptr);
    ~AppearanceKeeper() override;

    bool dark() const { return dark_; }
    // True while our own palette and style are installed.
    bool ownPaletteInstalled() const { return installed_; }

    // Decides again and applies the answer; emits changed() when the appearance or the
    // application palette changed.
    void refresh();
    // The application palette changed (QEvent::ApplicationPaletteChange). Changes we make
    // ourselves are ignored; a new platform palette is taken and decided on.
    void applicationPaletteChanged();
    // The portal announced a colour scheme: true dark, false light, nullopt no preference.
    void portalSchemeChanged(std::optional<bool> dark);

  signals:
    void changed(bool dark);

  private:
    bool decide() const;
    void install(bool dark);
    void restore();

    bool dark_ = false;
    bool applying_ = false;
    bool installed_ = false;
    bool installedDark_ = false;
    std::optional<bool> portalAnswer_;
    QPalette platformPalette_;
    // What our own palette replaced, put back when the platform's fits again.
    QPalette replacedPalette_;
    QPalette replacedToolTipPalette_;
    QString replacedStyle_;
    std::unique_ptr<QObject> portalListener_;
};
