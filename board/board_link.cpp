#include "board_link.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QTimer>

#include "document.h"
#include "module_output.h"
#include "tpm2_frame.h"

namespace {

// The board programs read packets of up to this many payload bytes.
constexpr int kBoardMaxPayload = 128;

QByteArray bytesOf(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

}  // namespace

BoardLink::BoardLink(Document* document, QObject* parent)
    : QObject(parent),
      document_(document),
      sendTimer_(new QTimer(this)),
      pingTimer_(new QTimer(this)),
      answerTimer_(new QTimer(this)),
      reconnectTimer_(new QTimer(this)) {
    sendTimer_->setSingleShot(true);
    answerTimer_->setSingleShot(true);
    setTiming(timing_);
    connect(sendTimer_, &QTimer::timeout, this, &BoardLink::sendNow);
    connect(pingTimer_, &QTimer::timeout, this, &BoardLink::ping);
    connect(answerTimer_, &QTimer::timeout, this, [this] {
        if (isOpen()) {
            setState(State::NotAnswering);
        }
    });
    connect(reconnectTimer_, &QTimer::timeout, this, [this] {
        if (state_ == State::Waiting && QFileInfo::exists(portPath())) {
            open();
        }
    });
    followDocument();
}

BoardLink::~BoardLink() {
    closePort();
}

Document* BoardLink::document() const {
    return document_;
}

void BoardLink::setDocument(Document* document) {
    if (document == document_) {
        return;
    }
    if (document_) {
        document_->disconnect(this);
    }
    document_ = document;
    followDocument();
    scheduleSend();
}

void BoardLink::followDocument() {
    if (!document_) {
        return;
    }
    const auto changed = [this](int display) {
        if (isShown(display)) {
            scheduleSend();
        }
    };
    connect(document_, &Document::patternChanged, this,
            [changed](int display, const QList<int>&) { changed(display); });
    connect(document_, &Document::previewChanged, this,
            [changed](int display, const QList<int>&) { changed(display); });
    connect(document_, &Document::wiringChanged, this, changed);
    // A module renamed keeps being shown: its id follows its name.
    connect(document_, &Document::displayChanged, this, [this, changed](int display) {
        if (document_->indexOf(displayId_) < 0 && display == shownIndex_) {
            displayId_ = document_->display(display)->id;
        }
        changed(display);
    });
    const auto moved = [this] { shownIndex_ = document_->indexOf(displayId_); };
    connect(document_, &Document::displayInserted, this, moved);
    connect(document_, &Document::displayMoved, this, moved);
    connect(document_, &Document::displayRemoved, this, moved);
    shownIndex_ = document_->indexOf(displayId_);
}

bool BoardLink::isShown(int display) const {
    return document_ && !displayId_.isEmpty() && document_->indexOf(displayId_) == display;
}

void BoardLink::setDisplay(const QString& id) {
    if (id == displayId_) {
        return;
    }
    displayId_ = id;
    shownIndex_ = document_ ? document_->indexOf(displayId_) : -1;
    scheduleSend();
}

QString BoardLink::pathOf(const QString& port) {
    const QString name = port.trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('/'))) {
        return name;
    }
    return QStringLiteral("/dev/") + name;
}

bool BoardLink::isOpen() const {
    return serial_ && serial_->isOpen();
}

bool BoardLink::connectTo(const QString& port, qint32 speed) {
    closePort();
    reconnectTimer_->stop();
    port_ = port.trimmed();
    speed_ = speed > 0 ? speed : kDefaultSpeed;
    lastError_.clear();
    if (port_.isEmpty()) {
        setState(State::Disconnected);
        setError(tr("Choose or type a port first."));
        return false;
    }
    if (!open()) {
        setState(State::Disconnected);
        return false;
    }
    return true;
}

bool BoardLink::open() {
    closePort();
    serial_ = new QSerialPort(this);
    serial_->setPortName(portPath());
    serial_->setBaudRate(speed_);
    serial_->setDataBits(QSerialPort::Data8);
    serial_->setParity(QSerialPort::NoParity);
    serial_->setStopBits(QSerialPort::OneStop);
    serial_->setFlowControl(QSerialPort::NoFlowControl);
    if (!serial_->open(QIODevice::ReadWrite)) {
        const bool denied = serial_->error() == QSerialPort::PermissionError;
        QString error = tr("Cannot open %1: %2.").arg(portPath(), serial_->errorString());
        if (denied) {
            error += tr(" Serial ports usually belong to the group dialout: is your user in it?");
        }
        closePort();
        if (state_ != State::Waiting) {
            setError(error);
        }
        return false;
    }
    connect(serial_, &QSerialPort::readyRead, this, &BoardLink::readAnswers);
    connect(serial_, &QSerialPort::bytesWritten, this, [this] {
        if (sendPending_ && serial_ && serial_->bytesToWrite() == 0) {
            sendNow();
        }
    });
    connect(serial_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError && isOpen()) {
            portFailed();
        }
    });
    opened();
    return true;
}

void BoardLink::opened() {
    reconnectTimer_->stop();
    lastError_.clear();
    answers_ = quorvane::Tpm2Decoder(0);
    sentDriver_.reset();
    setState(State::Connected);
    if (const auto now = frame()) {
        setProblem(sendDriver(*now, true));
    }
    if (brightness_) {
        write(*quorvane::boardBrightnessPacket(*brightness_));
    }
    ping();
    if (isOpen()) {
        pingTimer_->start();
    }
    sendNow();
}

void BoardLink::portFailed() {
    const QString reason = serial_ ? serial_->errorString() : QString();
    closePort();
    lastError_ = tr("%1 went away (%2).").arg(portPath(), reason);
    setState(State::Waiting);
    reconnectTimer_->start();
}

void BoardLink::closePort() {
    sendTimer_->stop();
    pingTimer_->stop();
    answerTimer_->stop();
    sendPending_ = false;
    if (serial_) {
        serial_->disconnect(this);
        serial_->close();
        serial_->deleteLater();
        serial_ = nullptr;
    }
}

void BoardLink::disconnectFromBoard() {
    reconnectTimer_->stop();
    closePort();
    lastError_.clear();
    setState(State::Disconnected);
    announce();
}

void BoardLink::setState(State state) {
    state_ = state;
    announce();
}

void BoardLink::setError(const QString& error) {
    lastError_ = error;
    announce();
}

QString BoardLink::status() const {
    QString text;
    const QString where = tr("%1 at %2 baud").arg(portPath()).arg(speed_);
    switch (state_) {
        case State::Disconnected:
            text = tr("Not connected.");
            break;
        case State::Connected:
            text = tr("Connected to %1; waiting for the board to answer.").arg(where);
            break;
        case State::Answering:
            text = tr("Connected to %1; the board answered.").arg(where);
            break;
        case State::NotAnswering:
            text = tr("Connected to %1, but the board is not answering.").arg(where);
            break;
        case State::Waiting:
            text =
                tr("Not connected; Quorvane connects again as soon as %1 is back.").arg(portPath());
            break;
    }
    for (const QString& more : {problem_, lastError_}) {
        if (!more.isEmpty()) {
            text += QLatin1Char(' ') + more;
        }
    }
    return text;
}

void BoardLink::announce() {
    const QString sentence = status();
    if (sentence != announced_) {
        announced_ = sentence;
        emit statusChanged(sentence);
    }
}

void BoardLink::setDriver(std::optional<quorvane::BoardDriver> driver, std::uint8_t option) {
    driver_ = driver;
    driverOption_ = option;
    sentDriver_.reset();
    if (!driver_) {
        setProblem({});
    }
    scheduleSend();
}

void BoardLink::setBrightness(std::optional<int> level) {
    if (level && (*level < 0 || *level > quorvane::kBoardMaxBrightness)) {
        return;
    }
    brightness_ = level;
    if (brightness_ && isOpen()) {
        write(*quorvane::boardBrightnessPacket(*brightness_));
    }
}

void BoardLink::showRawValues(const std::vector<std::uint64_t>& values, int bits) {
    raw_ = RawValues{values, bits};
    scheduleSend();
}

void BoardLink::endRawValues() {
    if (raw_) {
        raw_.reset();
        scheduleSend();
    }
}

void BoardLink::setTiming(const Timing& timing) {
    timing_ = timing;
    sendTimer_->setInterval(timing_.sendDelayMs);
    pingTimer_->setInterval(timing_.pingIntervalMs);
    answerTimer_->setInterval(timing_.answerTimeoutMs);
    reconnectTimer_->setInterval(timing_.reconnectPollMs);
}

void BoardLink::scheduleSend() {
    if (isOpen() && !sendTimer_->isActive()) {
        sendTimer_->start();
    }
}

std::optional<BoardLink::Frame> BoardLink::frame() const {
    if (raw_) {
        return Frame{raw_->values, raw_->bits};
    }
    const int display = document_ && !displayId_.isEmpty() ? document_->indexOf(displayId_) : -1;
    const Document::Display* shown = document_ ? document_->display(display) : nullptr;
    if (!shown) {
        return std::nullopt;
    }
    const quorvane::ModuleDescription* module = shown->module ? &*shown->module : nullptr;
    return Frame{document_->outputValues(display, document_->shownPattern(display)),
                 quorvane::outputValueBits(shown->desc, module, shown->wiring)};
}

QString BoardLink::sendDriver(const Frame& frame, bool always) {
    if (!driver_) {
        return {};
    }
    const quorvane::BoardDriverSizing sized = quorvane::boardDriverFor(
        *driver_, static_cast<int>(frame.values.size()), frame.bits, driverOption_);
    if (sized.choice && (always || sentDriver_ != sized.choice)) {
        write(*quorvane::boardDriverPacket(*sized.choice));
        sentDriver_ = sized.choice;
    }
    return QString::fromStdString(sized.error);
}

void BoardLink::setProblem(const QString& problem) {
    if (problem != problem_) {
        problem_ = problem;
        announce();
    }
}

void BoardLink::sendNow() {
    sendTimer_->stop();
    if (!isOpen()) {
        return;
    }
    // A packet still on its way: the newest state follows it as soon as the port has taken it.
    if (serial_->bytesToWrite() > 0) {
        sendPending_ = true;
        return;
    }
    sendPending_ = false;
    const std::optional<Frame> now = frame();
    if (!now) {
        return;
    }
    QString problem = sendDriver(*now, false);
    const auto packet = quorvane::tpm2DataPacket(now->values, now->bits);
    if (!packet || packet->size() > static_cast<std::size_t>(kBoardMaxPayload) + 5) {
        setProblem(tr("The module's values take more than the %1 bytes a board packet holds.")
                       .arg(kBoardMaxPayload));
        return;
    }
    setProblem(problem);
    write(*packet);
    emit dataSent(bytesOf(*packet));
}

void BoardLink::write(const std::vector<std::uint8_t>& bytes) {
    if (isOpen() && serial_->write(bytesOf(bytes)) < 0) {
        portFailed();
    }
}

void BoardLink::ping() {
    if (!isOpen()) {
        return;
    }
    write(quorvane::tpm2PingPacket());
    if (!answerTimer_->isActive()) {
        answerTimer_->start();
    }
}

void BoardLink::readAnswers() {
    if (!isOpen()) {
        return;
    }
    const QByteArray bytes = serial_->readAll();
    const auto events = answers_.feed(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())));
    for (const quorvane::Tpm2Event& event : events) {
        if (event.kind == quorvane::Tpm2Event::Kind::PingAnswer) {
            answerTimer_->stop();
            setState(State::Answering);
        }
    }
}
