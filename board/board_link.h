#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "board_command.h"
#include "tpm2_decoder.h"

class Document;
class QSerialPort;
class QTimer;

// The serial link to a board program: it shows one display of the document on the board,
// following it by id. Every change of what the display shows (its pattern, or frames played on
// it) goes out as a TPM2 data packet a few milliseconds later; changes that come faster than the
// port takes them are merged, and the last state always goes out. The board is pinged on
// connecting and every two seconds, and is "not answering" when no answer came within a second.
// A port that goes away (the board unplugged) is reopened as soon as the same path is back.
//
// The link only reads the document: nothing the user made depends on it.
class BoardLink : public QObject {
    Q_OBJECT

  public:
    enum class State : std::uint8_t {
        Disconnected,
        Connected,     // the port is open, the board has not answered yet
        Answering,     // it answered the last ping in time
        NotAnswering,  // it did not
        Waiting,       // the port went away; it is reopened when it is back
    };

    struct Timing {
        int sendDelayMs = 4;  // changes within this time go out as one packet
        int pingIntervalMs = 2000;
        int answerTimeoutMs = 1000;
        int reconnectPollMs = 1000;
    };

    static constexpr qint32 kDefaultSpeed = 115200;

    explicit BoardLink(Document* document, QObject* parent = nullptr);
    ~BoardLink() override;

    // The document whose display is shown (a window may open another project in place of its
    // document); null shows nothing.
    void setDocument(Document* document);
    Document* document() const;

    // The display shown on the board, by id; an id the document does not have shows nothing
    // until a display of that id is there.
    void setDisplay(const QString& id);
    const QString& displayId() const { return displayId_; }

    // Opens `port`: a name as the system lists it ("ttyACM0") or a path ("/dev/pts/4"). False,
    // with the reason in lastError(), when it cannot be opened. Connecting again closes the
    // port that was open first.
    bool connectTo(const QString& port, qint32 speed = kDefaultSpeed);
    void disconnectFromBoard();

    State state() const { return state_; }
    bool isOpen() const;
    // The port as given to connectTo, and the path that is opened for it.
    const QString& port() const { return port_; }
    QString portPath() const { return pathOf(port_); }
    qint32 speed() const { return speed_; }
    // The last thing that went wrong, as a sentence; empty when nothing has since connecting.
    const QString& lastError() const { return lastError_; }
    // The state and the last error as one sentence: what the board status shows.
    QString status() const;

    // The driver the board is told to use, sized for the display's values, on every connection
    // and whenever the size changes; nothing keeps the board's own choice.
    void setDriver(std::optional<quorvane::BoardDriver> driver, std::uint8_t option = 0);
    std::optional<quorvane::BoardDriver> driver() const { return driver_; }
    // 0-15; sent now and on every connection. Nothing keeps the board's own level.
    void setBrightness(std::optional<int> level);
    std::optional<int> brightness() const { return brightness_; }

    // Raw values shown in place of the display, as they are (the wiring wizard's probes),
    // until endRawValues().
    void showRawValues(const std::vector<std::uint64_t>& values, int bits);
    void endRawValues();
    bool showingRawValues() const { return raw_.has_value(); }

    void setTiming(const Timing& timing);
    const Timing& timing() const { return timing_; }

    // The device path of a port name ("ttyACM0" is "/dev/ttyACM0"; a path stays as it is).
    static QString pathOf(const QString& port);

  signals:
    // The state or the last error changed; `sentence` is status().
    void statusChanged(const QString& sentence);
    // A data packet went out (its whole bytes), for views that show the traffic.
    void dataSent(const QByteArray& packet);

  private:
    struct RawValues {
        std::vector<std::uint64_t> values;
        int bits = 0;
    };
    struct Frame {
        std::vector<std::uint64_t> values;
        int bits = 0;
    };

    bool open();
    void opened();
    void portFailed();
    void closePort();
    void setState(State state);
    void setError(const QString& error);
    void announce();

    void scheduleSend();
    void sendNow();
    std::optional<Frame> frame() const;
    // Sends the driver command when the size changed (or `always`); what keeps the board from
    // showing the frame with the chosen driver, else empty.
    QString sendDriver(const Frame& frame, bool always);
    // What keeps the board from showing the display: part of the status.
    void setProblem(const QString& problem);
    void write(const std::vector<std::uint8_t>& bytes);
    void ping();
    void readAnswers();
    void followDocument();
    bool isShown(int display) const;

    QPointer<Document> document_;
    QString displayId_;
    // Where the display was when the document last said displays moved: a renamed module is
    // found there.
    int shownIndex_ = -1;
    QString port_;
    qint32 speed_ = kDefaultSpeed;
    QSerialPort* serial_ = nullptr;
    State state_ = State::Disconnected;
    QString lastError_;
    QString problem_;
    QString announced_;

    std::optional<quorvane::BoardDriver> driver_;
    std::uint8_t driverOption_ = 0;
    std::optional<quorvane::BoardDriverChoice> sentDriver_;
    std::optional<int> brightness_;
    std::optional<RawValues> raw_;

    Timing timing_;
    QTimer* sendTimer_ = nullptr;
    QTimer* pingTimer_ = nullptr;
    QTimer* answerTimer_ = nullptr;
    QTimer* reconnectTimer_ = nullptr;
    bool sendPending_ = false;
    quorvane::Tpm2Decoder answers_{0};
};
