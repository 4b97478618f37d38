#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>

class Document;
class QTimer;

// A display's set played as frames on that display (the matrix unless told otherwise): each
// frame is a preview of the document, so the pattern, its history and the store stay as they
// are. Each frame stays for its own delay, or for the document's frame rate when it has none.
// Playing stops when the display is edited, its set empties, or stop() is called.
class FramePlayer : public QObject {
    Q_OBJECT

  public:
    explicit FramePlayer(Document* document, QObject* parent = nullptr);
    ~FramePlayer() override;

    // The display whose set is played; a change stops playing. The player follows the display
    // when displays are added, removed or moved, and stops when it is removed.
    int display() const { return display_; }
    void setDisplay(int display);

    bool playing() const { return playing_; }
    // The entry of the set on the display while playing.
    std::size_t frame() const { return frame_; }
    int frameRate() const;
    // The time between frames at the frame rate.
    int frameIntervalMs() const;
    // How long the frame being shown stays; the frame rate's interval when not playing.
    int frameDelayMs() const;
    // By default a timer calls advance after each frame's delay; with false only calls to
    // advance move the frames on (a clock for tests).
    void setTimedFrames(bool timed);

    // From the first frame; nothing without frames or the document.
    void play();
    // Back to the pattern.
    void stop();
    void advance();
    // Stops without calling into the document now: the views it would redraw may be going
    // away (a hidden or destroyed panel). The preview ends from the event loop.
    void stopLater();

  signals:
    // Playing started or stopped, or another frame is shown.
    void changed();

  private:
    std::size_t frameCount() const;
    void showFrame();
    // Starts the timer for the frame shown (when timed), or sets the frame rate's interval.
    void timeFrame();
    void stopTimer();
    void setChanged(int display);
    // Finds the display again by its id after displays were added, removed or moved.
    void follow();

    QPointer<Document> document_;
    QTimer* timer_ = nullptr;
    int display_;
    QString id_;
    bool timed_ = true;
    bool playing_ = false;
    std::size_t frame_ = 0;
};
