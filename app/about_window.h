#pragma once

#include <QWidget>

// The About box: icon, product name, version, rights, the maker's link and the build line.
// A new one is made for every opening; it closes itself on Escape, Space or a press on it.
class wAbout : public QWidget {
    Q_OBJECT

public:
    explicit wAbout(QWidget* parent = nullptr);
    ~wAbout() override;
};
