#pragma once

#include <QComboBox>
#include <QString>

// A combo box that keeps its accessible name. Qt on Linux and macOS names a combo box after
// its current item, so a screen reader (and anything reading the accessibility tree) never
// hears the name it was given. This one is named by its accessible name; its current item is
// its value and its text, and its list stays its child.
class NamedComboBox : public QComboBox {
    Q_OBJECT

  public:
    explicit NamedComboBox(QWidget* parent = nullptr);

  private:
    // The item a screen reader was last told of.
    QString spoken_;
};
