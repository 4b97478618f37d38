#pragma once

// The main window's controls in the order they are created: kind, name, geometry, caption and
// tooltip. Plain data without Qt, so that the window, its tests, the window benchmark and the
// end-to-end suite all read this one table.
#include <array>
#include <cstddef>
#include <string_view>

namespace quorvane::controls {

enum class Kind {
    Button,       // QPushButton
    Placeholder,  // RectangleControl, hidden at the opening
    Field,        // QLineEdit
    StatusFrame,  // RectangleControl behind the status line
    Label,        // QLabel
    TextArea,     // QTextEdit
    RadioGroup,   // QWidget holding the notation radio buttons
};

struct Rect {
    int x, y, width, height;
    constexpr int centreX() const { return x + width / 2; }
    constexpr int centreY() const { return y + height / 2; }
};

struct Control {
    Kind kind;
    std::string_view name;
    Rect geometry;
    std::string_view caption;  // button caption or the label's text after the opening
    std::string_view tip;
    // What assistive technology calls the control: which display it serves and what it does
    // (captions such as ">" or "F" say neither). Empty: the caption or text serves.
    std::string_view accessibleName = {};
};

inline constexpr int kWindowWidth = 900;
inline constexpr int kWindowHeight = 450;

// Sizes that several controls share.
inline constexpr int kSideButtonWidth = 20;
inline constexpr int kTallButtonHeight = 30;
inline constexpr int kArrowButtonHeight = 20;
inline constexpr int kClipboardButtonWidth = 30;
inline constexpr int kFieldHeight = 22;

inline constexpr std::string_view kVersionText = "Version 1.22 (12 Jun 2024)";
inline constexpr std::string_view kWelcomeText =
    "WELCOME!  Click on LED segments to toggle on or off.";
inline constexpr std::string_view kImportTip = "Import bitmask from clipboard";
inline constexpr std::string_view kExportTip = "Copy bitmask to clipboard";
inline constexpr std::string_view kFillTip = "Fill all segments";
inline constexpr std::string_view kClearTip = "Clear all segments";

namespace detail {
constexpr Control tall(std::string_view name, int x, int y, std::string_view caption,
                       std::string_view tip, std::string_view spoken) {
    return {Kind::Button, name, {x, y, kSideButtonWidth, kTallButtonHeight}, caption, tip, spoken};
}
constexpr Control arrow(std::string_view name, int x, int y, std::string_view caption,
                        std::string_view tip, std::string_view spoken) {
    return {Kind::Button, name, {x, y, kSideButtonWidth, kArrowButtonHeight}, caption, tip, spoken};
}
constexpr Control clipboard(std::string_view name, int x, std::string_view tip,
                            std::string_view spoken) {
    return {Kind::Button, name, {x, 345, kClipboardButtonWidth, kFieldHeight}, ">", tip, spoken};
}
}  // namespace detail

inline constexpr std::array<Control, 29> kControls = {{
    detail::tall("bD1All", 188, 43, "F", kFillTip, "Fill seven-segment digit"),
    detail::tall("bD1Clear", 188, 80, "C", kClearTip, "Clear seven-segment digit"),
    detail::tall("bD2All", 438, 43, "F", kFillTip, "Fill fifteen-segment digit"),
    detail::tall("bD2Clear", 438, 80, "C", kClearTip, "Clear fifteen-segment digit"),
    {Kind::Placeholder, "d1place", {43, 43, 165, 255}, "", ""},
    {Kind::Placeholder, "d2place", {293, 43, 165, 255}, "", ""},
    {Kind::Field, "d1Out", {70, 345, 90, kFieldHeight}, "", "", "Seven-segment mask"},
    {Kind::Field, "d2Out", {296, 345, 140, kFieldHeight}, "", "", "Fifteen-segment mask"},
    detail::clipboard("bD2Import", 261, kImportTip, "Import fifteen-segment mask from clipboard"),
    detail::clipboard("bD2Export", 441, kExportTip, "Copy fifteen-segment mask"),
    detail::clipboard("bD1Import", 35, kImportTip, "Import seven-segment mask from clipboard"),
    detail::clipboard("bD1Export", 165, kExportTip, "Copy seven-segment mask"),
    {Kind::StatusFrame, "rStatus", {1, 424, 898, 25}, "", ""},
    {Kind::Label,
     "lProgInfo",
     {735, 427, 157, 20},
     kVersionText,
     "Click to see program information."},
    {Kind::Label, "lStatus", {9, 427, 493, 20}, kWelcomeText, ""},
    detail::tall("bMtAll", 815, 43, "F", kFillTip, "Fill matrix"),
    detail::tall("bMtClear", 815, 80, "C", kClearTip, "Clear matrix"),
    {Kind::Placeholder, "mtplace", {545, 40, 258, 258}, "", ""},
    {Kind::TextArea, "mtOUt", {537, 345, 300, 38}, "", "", "Matrix mask"},
    detail::clipboard("bMtExport", 842, kExportTip, "Copy matrix mask"),
    detail::clipboard("bMtImport", 502, kImportTip, "Import matrix from clipboard"),
    detail::arrow("bMtShftD", 815, 278, "\u2193", "Shift down", "Shift matrix down"),
    detail::arrow("bMtShftU", 815, 253, "\u2191", "Shift up", "Shift matrix up"),
    detail::arrow("bMtRot", 815, 310, "O", "Rotate CW (hold Shift for CCW)",
                  "Rotate matrix clockwise"),
    detail::arrow("bMtShftR", 783, 310, "\u2192", "Shift right", "Shift matrix right"),
    detail::arrow("bMtShftL", 758, 310, "\u2190", "Shift left", "Shift matrix left"),
    {Kind::RadioGroup, "rgOutput", {85, 394, 160, 25}, "", "Specify display and export format"},
    {Kind::Label, "lOutputRG", {35, 396, 50, 20}, "Format:", "Display and export format"},
    detail::tall("bMtInvert", 815, 117, "I", "Invert all segments", "Invert matrix"),
}};

// The row of `name`, or nullptr.
constexpr const Control* find(std::string_view name) {
    for (const Control& control : kControls) {
        if (control.name == name) {
            return &control;
        }
    }
    return nullptr;
}

}  // namespace quorvane::controls
