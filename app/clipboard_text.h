#pragma once

#include <QString>

#include <chrono>

// The clipboard's plain text for an import. Another program that holds the clipboard gets
// `wait` to answer at all: Qt's own requests wait several seconds each for an owner that never
// answers (a stopped or hung program), with the window frozen all that time.
struct ClipboardText {
    QString text;     // empty when the clipboard holds no text
    QString problem;  // set when the clipboard could not be read; the text is then empty
};

inline constexpr std::chrono::milliseconds kClipboardOwnerWait{1000};

ClipboardText clipboardText(std::chrono::milliseconds wait = kClipboardOwnerWait);

// What clipboardText() says of an owner that did not answer.
QString clipboardOwnerSilentMessage();
