#pragma once

class QLabel;
class QString;
class QTabBar;

// What a screen reader hears of the window beyond its displays:
// - the status line is a status bar named by its text, with one notification inside that each
//   announcement shows anew: a screen reader speaks a notification when it is shown, while it
//   reads a status bar only when asked for it;
// - the side panel's tabs are page tabs, the one of the open page selected, and a change of
//   page says which tab was selected.
// Installs the interface factory and replaces interfaces made before it. Call at the end of
// the window's construction.
void installWindowAccessibility(QLabel* status, QTabBar* tabs);

// Says `text` through the status bar `status`: its new name and the notification shown with
// `text`. Nothing when no one listens (see ledAnnouncementsHeard).
void announceOn(QLabel* status, const QString& text);
