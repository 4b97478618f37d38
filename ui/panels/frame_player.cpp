#include "frame_player.h"

#include <QTimer>

#include "document.h"

FramePlayer::FramePlayer(Document* document, QObject* parent)
    : QObject(parent), document_(document), display_(Document::kMatrix) {
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("frameTimer"));
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setSingleShot(true);
    timer_->setInterval(frameIntervalMs());
    connect(timer_, &QTimer::timeout, this, &FramePlayer::advance);
    if (document_) {
        connect(document_, &Document::frameRateChanged, this, &FramePlayer::timeFrame);
        connect(document_, &Document::setChanged, this, &FramePlayer::setChanged);
        // Nothing is left to play, nor a preview to end.
        connect(document_, &QObject::destroyed, this, [this] {
            if (playing_) {
                stopTimer();
            }
        });
        // An edit of the display ended the preview: playing stops with it.
        connect(document_, &Document::previewEnded, this, [this](int display) {
            if (display == display_ && playing_) {
                stopTimer();
            }
        });
        connect(document_, &Document::displayInserted, this, &FramePlayer::follow);
        connect(document_, &Document::displayRemoved, this, &FramePlayer::follow);
        connect(document_, &Document::displayMoved, this, &FramePlayer::follow);
        // A renamed display keeps its place and takes a new id.
        connect(document_, &Document::displayChanged, this, [this](int display) {
            if (display == display_ && document_->display(display) != nullptr) {
                id_ = document_->display(display)->id;
            }
        });
        if (const Document::Display* shown = document_->display(display_)) {
            id_ = shown->id;
        }
    }
}

void FramePlayer::follow() {
    if (!document_ || id_.isEmpty()) {
        return;
    }
    const int now = document_->indexOf(id_);
    if (now < 0 && playing_) {
        // Its preview went with it.
        stopTimer();
    }
    display_ = now;
    if (now < 0) {
        id_.clear();
    }
}

FramePlayer::~FramePlayer() {
    stopLater();
}

void FramePlayer::setDisplay(int display) {
    if (display == display_) {
        return;
    }
    stop();
    display_ = display;
    const Document::Display* shown = document_ ? document_->display(display) : nullptr;
    id_ = shown != nullptr ? shown->id : QString();
}

int FramePlayer::frameRate() const {
    return document_ ? document_->frameRate() : Document::kDefaultFrameRate;
}

int FramePlayer::frameIntervalMs() const {
    return quorvane::frameIntervalMs(frameRate());
}

int FramePlayer::frameDelayMs() const {
    const quorvane::PatternSet* frames = document_ ? document_->set(display_) : nullptr;
    const quorvane::PatternEntry* entry =
        playing_ && frames != nullptr ? frames->get(frame_) : nullptr;
    return entry != nullptr ? quorvane::frameDelayMs(*entry, frameRate()) : frameIntervalMs();
}

void FramePlayer::setTimedFrames(bool timed) {
    timed_ = timed;
    if (!timed) {
        timer_->stop();
    } else if (playing_) {
        timeFrame();
    }
}

std::size_t FramePlayer::frameCount() const {
    const quorvane::PatternSet* frames = document_ ? document_->set(display_) : nullptr;
    return frames != nullptr ? frames->size() : 0;
}

void FramePlayer::play() {
    if (playing_ || frameCount() == 0) {
        return;
    }
    playing_ = true;
    frame_ = 0;
    showFrame();
    emit changed();
}

void FramePlayer::advance() {
    if (!playing_) {
        return;
    }
    const std::size_t count = frameCount();
    if (count == 0) {
        stop();
        return;
    }
    frame_ = (frame_ + 1) % count;
    showFrame();
    emit changed();
}

void FramePlayer::showFrame() {
    const quorvane::PatternSet* frames = document_ ? document_->set(display_) : nullptr;
    const quorvane::PatternEntry* entry = frames != nullptr ? frames->get(frame_) : nullptr;
    if (entry != nullptr) {
        document_->showPreview(display_, entry->pattern.bits());
    }
    timeFrame();
}

void FramePlayer::timeFrame() {
    // The frame on show keeps the delay it was started with only until the rate or its own
    // delay changes: then the new one counts from now.
    timer_->setInterval(frameDelayMs());
    if (playing_ && timed_) {
        timer_->start();
    }
}

void FramePlayer::stop() {
    if (!playing_) {
        return;
    }
    // Cleared first: ending the preview reports back through previewEnded.
    stopTimer();
    if (document_) {
        document_->endPreview(display_);
    }
}

void FramePlayer::stopTimer() {
    playing_ = false;
    timer_->stop();
    timer_->setInterval(frameIntervalMs());
    emit changed();
}

void FramePlayer::stopLater() {
    if (!playing_) {
        return;
    }
    stopTimer();
    if (document_) {
        QMetaObject::invokeMethod(
            document_.data(),
            [document = document_, display = display_] {
                if (document) {
                    document->endPreview(display);
                }
            },
            Qt::QueuedConnection);
    }
}

void FramePlayer::setChanged(int display) {
    if (display != display_ || !playing_) {
        return;
    }
    const std::size_t count = frameCount();
    if (count == 0) {
        stop();
    } else {
        frame_ %= count;
        // The frame's delay may be what changed.
        timeFrame();
        emit changed();
    }
}
