#pragma once

#include <QWidget>

class QLabel;
class QPainter;
class UrlLink;

// The About box: icon, product name, version, rights, the maker's link and the build line.
// A new one is made for every opening; it closes itself on Escape, Space or a press on it; a
// press outside closes it and still reaches what was pressed.
// It is a Qt::Popup window of 380 x 260; it does not delete itself when closed, so whoever
// made it releases it (its parent, or the holder of the last reference).
class wAbout : public QWidget {
    Q_OBJECT

  public:
    explicit wAbout(QWidget* parent = nullptr);
    ~wAbout() override;

    // The maker's web address (a host name without a scheme), shown and opened by the link.
    static QString makerAddress();

    // Draws the picture "sevensegred48.png" into the canvas cIcon.
    void cIcon_Paint(QWidget* canvas, QPainter& g);
    // Closes the window when the key's first character is Escape (27) or Space (32).
    bool Event_KeyDown(const QString& key);
    // Closes the window; any press that reaches the window itself does.
    bool Event_MouseDown(int x, int y);
    // Fills in the title, texts and colours; the constructor runs it once.
    void Event_Opening();

    // The controls, in the order they are made.
    QWidget* cIcon = nullptr;
    QLabel* AboutSt1 = nullptr;
    QLabel* AboutSt2 = nullptr;
    QLabel* AboutSt3 = nullptr;
    QLabel* AboutSt5 = nullptr;
    UrlLink* StaticLink1 = nullptr;
    QLabel* AboutSt4 = nullptr;
    QLabel* lbBuilt = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // The link and build-line colours for the appearance and window colour in force; run
    // when the window opens and again whenever the appearance changes.
    void applyAppearanceColours();
};
