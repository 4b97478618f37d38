#pragma once

#include <QListView>

// The list of a pattern set. Return and Delete act on the selected entry, but only while no
// name is being edited: Return that ends an edit reaches the list too, once the editor has
// let it pass, and must not also show the entry.
class SetListView : public QListView {
    Q_OBJECT

  public:
    explicit SetListView(QWidget* parent = nullptr) : QListView(parent) {}

  signals:
    void showRequested();
    void removeRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};
