#pragma once

#include <QDockWidget>
#include <QPointer>

#include "board_link.h"
#include "status_text_label.h"

class NamedComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The board's dock: the port (the serial ports found, or a path typed such as a
// pseudo-terminal), the speed, the driver and brightness the board is told to use, Connect and
// Disconnect, and the link's status as a line a screen reader reaches. The link is the
// window's; the dock only sets it up and shows it.
class BoardDock : public QDockWidget {
    Q_OBJECT

  public:
    explicit BoardDock(BoardLink* link, QWidget* parent = nullptr);
    ~BoardDock() override;

    BoardLink* link() const { return link_; }
    // Connects to the port and at the speed the fields hold.
    bool connectBoard();
    void disconnectBoard();
    // Lists the serial ports found now; the text in the field stays.
    void refreshPorts();

    NamedComboBox* portField() const { return port_; }
    NamedComboBox* speedField() const { return speed_; }
    QLabel* statusLabel() const { return status_; }

  private:
    void showStatus();
    void driverChosen();

    QPointer<BoardLink> link_;
    NamedComboBox* port_ = nullptr;
    NamedComboBox* speed_ = nullptr;
    NamedComboBox* driver_ = nullptr;
    QSpinBox* brightness_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* disconnect_ = nullptr;
    StatusTextLabel* status_ = nullptr;
};
