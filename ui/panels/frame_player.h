#pragma once

#include <QObject>
#include <QPointer>

#include <cstddef>

class Document;
class QTimer;

// The document's matrix set played as frames on the matrix: each frame is a preview of the
// document, so the pattern, its history and the store stay as they are. Playing stops when
// the matrix is edited, its set empties, or stop() is called; the rate is the document's.
class FramePlayer : public QObject {
    Q_OBJECT

  public:
    explicit FramePlayer(Document* document, QObject* parent = nullptr);
    ~FramePlayer() override;

    bool playing() const { return playing_; }
    // The entry of the matrix set on the matrix while playing.
    std::size_t frame() const { return frame_; }
    int frameRate() const;
    int frameIntervalMs() const;
    // By default a timer calls advance at the frame rate; with false only calls to advance
    // move the frames on (a clock for tests).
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
    void stopTimer();
    void setChanged(int display);

    QPointer<Document> document_;
    QTimer* timer_ = nullptr;
    bool timed_ = true;
    bool playing_ = false;
    std::size_t frame_ = 0;
};
