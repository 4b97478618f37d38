/*
 * Builds a panel that sets up a board link and shows its state, holding no connection of its own.
 * Changes of driver and brightness go to the link at once, while port and speed are read only when
 * connecting. News comes back through the link's statusChanged signal, which refreshes the status
 * line and the Disconnect button. The link is held by a QPointer and checked before each use, so
 * the panel also works with none and then reads as not connected.
 */
#include "board_dock.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QVBoxLayout>

#include "board_link.h"
#include "named_combo_box.h"
#include "panel_form.h"
#include "status_text_label.h"

namespace {

// The driver is an int and not the enum, so that 0 can stand for no choice. The text stays
// untranslated here and goes through tr() when the list is filled.
struct DriverItem {
    const char* text;
    int driver;  // 0: whatever the board has
    std::uint8_t option;
};

// The HT16K33 backpacks start at the address of a backpack with no pads bridged.
constexpr std::uint8_t kFirstBackpack = 0x70;

// The order is that of the entries in the combo box, because driverChosen() uses the chosen index
// to look up the row. Straight wiring has two rows with the same driver, told apart by the option
// alone.
const DriverItem kDrivers[] = {
    {QT_TRANSLATE_NOOP("BoardDock", "As the board has it"), 0, 0},
    {QT_TRANSLATE_NOOP("BoardDock", "MAX7219 chain"),
     static_cast<int>(quorvane::BoardDriver::Max7219), 0},
    {QT_TRANSLATE_NOOP("BoardDock", "TM1637"), static_cast<int>(quorvane::BoardDriver::Tm1637), 0},
    {QT_TRANSLATE_NOOP("BoardDock", "HT16K33 backpacks"),
     static_cast<int>(quorvane::BoardDriver::Ht16k33), kFirstBackpack},
    {QT_TRANSLATE_NOOP("BoardDock", "Pins wired straight, common cathode"),
     static_cast<int>(quorvane::BoardDriver::DirectPins), 0},
    {QT_TRANSLATE_NOOP("BoardDock", "Pins wired straight, common anode"),
     static_cast<int>(quorvane::BoardDriver::DirectPins), quorvane::kBoardCommonAnode},
};

}  // namespace

// The signals are connected after the fields have their first values. Adding the first driver and
// setting the brightness both emit change signals, and with earlier connections these would reach
// the link before the user has chosen anything.
BoardDock::BoardDock(BoardLink* link, QWidget* parent)
    : QDockWidget(tr("Board"), parent), link_(link) {
    setObjectName(QStringLiteral("boardDock"));
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    auto* form = new QFormLayout;
    column->addLayout(form);

    port_ = new NamedComboBox(body);
    port_->setObjectName(QStringLiteral("boardPort"));
    port_->setAccessibleName(tr("Board port"));
    port_->setEditable(true);
    port_->setInsertPolicy(QComboBox::NoInsert);
    port_->lineEdit()->setPlaceholderText(tr("ttyACM0 or a path"));
    port_->setToolTip(
        tr("A serial port found, or the path of one (a pseudo-terminal such as "
           "/dev/pts/4 is not listed: type it)."));
    auto* refresh = new QPushButton(tr("Refresh"), body);
    refresh->setAccessibleName(tr("Refresh ports"));
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(port_, 1);
    portRow->addWidget(refresh);
    form->addRow(panel_form::caption(tr("Port"), body), portRow);

    speed_ = new NamedComboBox(body);
    speed_->setObjectName(QStringLiteral("boardSpeed"));
    speed_->setAccessibleName(tr("Board speed"));
    speed_->setEditable(true);
    speed_->setInsertPolicy(QComboBox::NoInsert);
    speed_->setValidator(new QIntValidator(1, 4000000, speed_));
    for (const qint32 rate : QSerialPortInfo::standardBaudRates()) {
        speed_->addItem(QString::number(rate));
    }
    // Set after the loop, since the first item added to an empty combo box becomes the current one
    // and would otherwise be the speed shown.
    speed_->setCurrentText(QString::number(BoardLink::kDefaultSpeed));
    form->addRow(panel_form::caption(tr("Speed"), body), speed_);

    driver_ = new NamedComboBox(body);
    driver_->setObjectName(QStringLiteral("boardDriver"));
    driver_->setAccessibleName(tr("Board driver"));
    for (const DriverItem& item : kDrivers) {
        driver_->addItem(tr(item.text));
    }
    form->addRow(panel_form::caption(tr("Driver"), body), driver_);

    brightness_ = new QSpinBox(body);
    brightness_->setObjectName(QStringLiteral("boardBrightness"));
    brightness_->setAccessibleName(tr("Board brightness"));
    // A spin box shows its special text at the minimum, so the range starts at -1, one below the
    // lowest real level. The slot below turns -1 into no value, while 0 is passed on as a level.
    brightness_->setRange(-1, quorvane::kBoardMaxBrightness);
    brightness_->setSpecialValueText(tr("As the board has it"));
    brightness_->setValue(-1);
    form->addRow(panel_form::caption(tr("Brightness"), body), brightness_);

    connect_ = new QPushButton(tr("Connect"), body);
    connect_->setObjectName(QStringLiteral("boardConnect"));
    connect_->setAccessibleName(tr("Connect"));
    disconnect_ = new QPushButton(tr("Disconnect"), body);
    disconnect_->setObjectName(QStringLiteral("boardDisconnect"));
    disconnect_->setAccessibleName(tr("Disconnect"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(connect_);
    buttons->addWidget(disconnect_);
    buttons->addStretch(1);
    column->addLayout(buttons);

    status_ = panel_form::messageLabel(QStringLiteral("boardStatus"), tr("Board status"), body);
    column->addWidget(status_);
    column->addStretch(1);
    setWidget(body);

    connect(refresh, &QPushButton::clicked, this, &BoardDock::refreshPorts);
    connect(connect_, &QPushButton::clicked, this, &BoardDock::connectBoard);
    connect(disconnect_, &QPushButton::clicked, this, &BoardDock::disconnectBoard);
    connect(port_->lineEdit(), &QLineEdit::returnPressed, this, &BoardDock::connectBoard);
    connect(driver_, &QComboBox::currentIndexChanged, this, &BoardDock::driverChosen);
    connect(brightness_, &QSpinBox::valueChanged, this, [this](int level) {
        if (link_) {
            link_->setBrightness(level < 0 ? std::nullopt : std::optional<int>(level));
        }
    });
    if (link_) {
        connect(link_, &BoardLink::statusChanged, this, &BoardDock::showStatus);
    }
    refreshPorts();
    showStatus();
}

BoardDock::~BoardDock() = default;

// clear() also empties the edit field, and the first port added then becomes the current text. The
// text is therefore kept aside and put back last, even when it is empty: after the first call,
// from the constructor, the field shows its placeholder and not a port nobody picked.
void BoardDock::refreshPorts() {
    const QString typed = port_->currentText();
    port_->clear();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        port_->addItem(info.portName());
        // Empty parts are left out, so a port with a description but no manufacturer reads like
        // "/dev/ttyACM0, USB Serial".
        QString tip = info.systemLocation();
        for (const QString& more : {info.description(), info.manufacturer()}) {
            if (!more.isEmpty()) {
                tip += QStringLiteral(", ") + more;
            }
        }
        port_->setItemData(port_->count() - 1, tip, Qt::ToolTipRole);
    }
    port_->setCurrentText(typed);
}

// Text that is no number, such as an emptied field, falls back to the default speed instead of
// refusing to connect. Without a link the result is false.
bool BoardDock::connectBoard() {
    if (!link_) {
        return false;
    }
    bool ok = false;
    const qint32 speed = speed_->currentText().toInt(&ok);
    return link_->connectTo(port_->currentText(), ok ? speed : BoardLink::kDefaultSpeed);
}

void BoardDock::disconnectBoard() {
    if (link_) {
        link_->disconnectFromBoard();
    }
}

void BoardDock::driverChosen() {
    const int index = driver_->currentIndex();
    // The index is -1 when nothing is selected, so it is checked at both ends before it reaches
    // the table.
    if (!link_ || index < 0 || index >= static_cast<int>(std::size(kDrivers))) {
        return;
    }
    // Index 0 gives no driver and option 0, index 3 the HT16K33 with 0x70 as its option, and the
    // last row straight pins with the common anode option.
    const DriverItem& item = kDrivers[index];
    link_->setDriver(item.driver == 0
                         ? std::nullopt
                         : std::optional(static_cast<quorvane::BoardDriver>(item.driver)),
                     item.option);
}

void BoardDock::showStatus() {
    // Any state but Disconnected counts, so an attempt that is still under way can be ended with
    // the button too.
    const bool open = link_ && link_->state() != BoardLink::State::Disconnected;
    status_->setStatus(link_ ? link_->status() : tr("Not connected."));
    disconnect_->setEnabled(open);
}
