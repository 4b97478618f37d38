#include "frame_player.h"

#include <QTimer>

#include <cmath>

#include "document.h"

FramePlayer::FramePlayer(Document* document, QObject* parent)
    : QObject(parent), document_(document) {
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("frameTimer"));
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(frameIntervalMs());
    connect(timer_, &QTimer::timeout, this, &FramePlayer::advance);
    if (document_) {
        connect(document_, &Document::frameRateChanged, this,
                [this] { timer_->setInterval(frameIntervalMs()); });
        connect(document_, &Document::setChanged, this, &FramePlayer::setChanged);
        // An edit of the matrix ended the preview: playing stops with it.
        connect(document_, &Document::previewEnded, this, [this](int display) {
            if (display == Document::kMatrix && playing_) {
                stopTimer();
            }
        });
    }
}

FramePlayer::~FramePlayer() {
    stopLater();
}

int FramePlayer::frameRate() const {
    return document_ ? document_->frameRate() : Document::kDefaultFrameRate;
}

int FramePlayer::frameIntervalMs() const {
    return static_cast<int>(std::lround(1000.0 / frameRate()));
}

void FramePlayer::setTimedFrames(bool timed) {
    timed_ = timed;
    if (!timed) {
        timer_->stop();
    } else if (playing_) {
        timer_->start();
    }
}

std::size_t FramePlayer::frameCount() const {
    const quorvane::PatternSet* frames = document_ ? document_->set(Document::kMatrix) : nullptr;
    return frames != nullptr ? frames->size() : 0;
}

void FramePlayer::play() {
    if (playing_ || frameCount() == 0) {
        return;
    }
    playing_ = true;
    frame_ = 0;
    showFrame();
    if (timed_) {
        timer_->start(frameIntervalMs());
    }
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
    const quorvane::PatternSet* frames = document_ ? document_->set(Document::kMatrix) : nullptr;
    const quorvane::PatternEntry* entry = frames != nullptr ? frames->get(frame_) : nullptr;
    if (entry != nullptr) {
        document_->showPreview(Document::kMatrix, entry->pattern.bits());
    }
}

void FramePlayer::stop() {
    if (!playing_) {
        return;
    }
    // Cleared first: ending the preview reports back through previewEnded.
    stopTimer();
    if (document_) {
        document_->endPreview(Document::kMatrix);
    }
}

void FramePlayer::stopTimer() {
    playing_ = false;
    timer_->stop();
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
            [document = document_] {
                if (document) {
                    document->endPreview(Document::kMatrix);
                }
            },
            Qt::QueuedConnection);
    }
}

void FramePlayer::setChanged(int display) {
    if (display != Document::kMatrix || !playing_) {
        return;
    }
    const std::size_t count = frameCount();
    if (count == 0) {
        stop();
    } else {
        frame_ %= count;
        emit changed();
    }
}
