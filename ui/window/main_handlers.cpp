// Main's commands: mask texts, fill and clear, matrix transforms, clipboard export and
// import, Return in the mask fields, the notation, start-up and shut-down, the About popover.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTimer>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "about_window.h"
#include "app.h"
#include "clipboard_text.h"
#include "control_table.h"
#include "display_paste.h"
#include "document.h"
#include "document_store.h"
#include "led_board.h"
#include "main_window.h"
#include "mask_text.h"
#include "popover.h"
#include "rectangle_control.h"
#include "stored_value_text.h"
#include "text_import.h"
#include "utf8_qstring.h"
#include "wiring.h"

namespace {

using quorvane::kAllDisplays;
using quorvane::kDigit1;
using quorvane::kDigit2;
using quorvane::kMatrix;

const QString kCopiedMessage = QStringLiteral("Bitmask copied to clipboard.");
const QString kImportedMessage = toQString(quorvane::kClipboardImported);
const QString kNoTextMessage = QStringLiteral("The clipboard holds no text.");

// Codes 13 (CR), 10 (LF) and 3 (Enter on some keyboards) are Return.
bool isReturn(const QString& key) {
    if (key.isEmpty()) {
        return false;
    }
    const char16_t code = key.front().unicode();
    return code == 13 || code == 10 || code == 3;
}

}  // namespace

Qt::KeyboardModifiers Main::liveModifiers() const {
    return modifierSource_ ? modifierSource_() : QGuiApplication::queryKeyboardModifiers();
}

Qt::KeyboardModifiers Main::pressModifiers() const {
    // A round trip to the X server per press cost more than the press itself.
    return modifierSource_ ? modifierSource_() : QGuiApplication::keyboardModifiers();
}

void Main::setModifierSource(ModifierSource source) {
    modifierSource_ = std::move(source);
}

wAbout* Main::popoverReference() const {
    return oPopoverReference.data();
}

quorvane::Notation Main::selectedNotation() const {
    switch (rgOutputGroup->checkedId()) {
        case 1:
            return quorvane::Notation::Hex;
        case 2:
            return quorvane::Notation::Dec;
        default:
            return quorvane::Notation::Bin;
    }
}

void Main::selectNotation(int index) {
    if (QAbstractButton* item = rgOutputGroup->button(index)) {
        item->setChecked(true);
    }
}

void Main::refresh(std::int64_t which) {
    UpdateFills(which);
    CalculateMasks(which);
    // Only the elements whose colours changed are drawn again; the fields redraw themselves.
    if (board_) {
        update(board_->takeChangedArea());
    }
}

void Main::CalculateMasks(std::int64_t which) {
    if (which == kStoreMode) {
        store_->writePatterns();
        return;
    }
    const quorvane::Notation notation = selectedNotation();
    auto text = [this, notation](int display) {
        return toQString(document_->fieldText(display, notation));
    };
    // A field whose text stays is not set again (a press redraws one display's field).
    for (const auto& [display, field] : {std::pair{kDigit1, d1Out}, std::pair{kDigit2, d2Out}}) {
        const QString shown = text(static_cast<int>(display - 1));
        if (quorvane::selects(which, display) && field->text() != shown) {
            field->setText(shown);
        }
    }
    // The matrix field's whole new text, when it changed: a screen reader is told the field's
    // text as one insertion.
    if (quorvane::selects(which, kMatrix)) {
        const QString shown = text(Document::kMatrix);
        if (mtOUt->toPlainText() != shown) {
            mtOUt->setPlainText(shown);
        }
    }
}

void Main::ExportBitmask(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    showStatus(kCopiedMessage);
}

ClipboardText Main::GetClipboard() {
    lStatus->clear();
    ClipboardText read = clipboardText();
    // QString::trimmed: every QChar::isSpace character at both ends.
    read.text = read.text.trimmed();
    return read;
}

// What the user types or pastes follows the display's wiring; each import is one step.
quorvane::TextImport Main::importInto(std::int64_t display, const QString& text) {
    beginBatch();
    quorvane::TextImport read =
        document_->importText(static_cast<int>(display - 1), text.toStdString());
    if (read.pattern) {
        refresh(display);
    }
    endBatch();
    return read;
}

void Main::ImportD1(const QString& text) {
    importInto(kDigit1, text);
}

void Main::ImportD2(const QString& text) {
    importInto(kDigit2, text);
}

bool Main::ImportMT(const QString& text) {
    return importMatrix(text).pattern.has_value();
}

quorvane::TextImport Main::importMatrix(const QString& text) {
    lStatus->clear();
    quorvane::TextImport read = importInto(kMatrix, text);
    if (!read.pattern) {
        showStatus(toQString(read.error));
    }
    return read;
}

void Main::fillCommand(std::int64_t display, std::int64_t value) {
    lStatus->clear();
    document_->fill(static_cast<int>(display - 1), value == 1);
    refresh(display);
}

void Main::bD1All_Pressed() {
    fillCommand(kDigit1, 1);
}

void Main::bD1Clear_Pressed() {
    fillCommand(kDigit1, 0);
}

void Main::bD2All_Pressed() {
    fillCommand(kDigit2, 1);
}

void Main::bD2Clear_Pressed() {
    fillCommand(kDigit2, 0);
}

void Main::bMtAll_Pressed() {
    fillCommand(kMatrix, 1);
}

void Main::bMtClear_Pressed() {
    fillCommand(kMatrix, 0);
}

void Main::importFromClipboard(std::int64_t display) {
    // GetClipboard clears the status line.
    const ClipboardText clip = GetClipboard();
    const QString& text = clip.text;
    if (text.isEmpty()) {
        // Nothing to import: reading it as 0 would darken a digit and call that a success.
        showStatus(clip.problem.isEmpty() ? kNoTextMessage : clip.problem);
        return;
    }
    const quorvane::TextImport read =
        display == kMatrix ? importMatrix(text) : importInto(display, text);
    const Document::Display* shown = document_->display(static_cast<int>(display - 1));
    // A declaration is read here as a list of mask texts, not as code: the status line points
    // to the reader that takes it whole.
    const bool misread = !read.pattern || !read.notice.empty();
    QString hint;
    if (misread && shown != nullptr &&
        quorvane::codeReaderTakes(text.toStdString(), shown->desc, shown->wiring)) {
        hint = QLatin1Char(' ') + toQString(quorvane::kUsePasteCode) + QLatin1Char('.');
    }
    if (!read.pattern) {
        showStatus(hint.isEmpty() ? toQString(read.error)
                                  : toQString(read.error) + QLatin1Char('.') + hint);
        return;
    }
    const QString wiring =
        shown != nullptr ? toQString(quorvane::wiringNote(shown->wiring)) : QString();
    if (!read.notice.empty()) {
        const QString more = wiring + hint;
        showStatus(more.isEmpty() ? toQString(read.notice)
                                  : toQString(read.notice) + QLatin1Char('.') + more);
        return;
    }
    showStatus(kImportedMessage + wiring);
}

void Main::pasteOnDisplay(std::int64_t display) {
    const ClipboardText clip = GetClipboard();
    const QString& text = clip.text;
    const Document::Display* shown = document_->display(static_cast<int>(display - 1));
    if (text.isEmpty() || shown == nullptr) {
        showStatus(clip.problem.isEmpty() ? kNoTextMessage : clip.problem);
        return;
    }
    const quorvane::DisplayPaste paste =
        quorvane::pasteOnDisplay(text.toStdString(), shown->desc, shown->wiring);
    if (paste.pasted()) {
        beginBatch();
        document_->setNumbers(static_cast<int>(display - 1), paste.numbers);
        refresh(display);
        endBatch();
    }
    showStatus(toQString(paste.message));
}

void Main::bD1Import_Pressed() {
    importFromClipboard(kDigit1);
}

void Main::bD2Import_Pressed() {
    importFromClipboard(kDigit2);
}

void Main::bMtImport_Pressed() {
    importFromClipboard(kMatrix);
}

void Main::bD1Export_Pressed() {
    ExportBitmask(d1Out->text());
}

void Main::bD2Export_Pressed() {
    ExportBitmask(d2Out->text());
}

void Main::bMtExport_Pressed() {
    ExportBitmask(mtOUt->toPlainText());
}

bool Main::digitFieldReturn(const QString& key, std::int64_t display, const QLineEdit* field) {
    if (!isReturn(key)) {
        return false;
    }
    const quorvane::TextImport read = importInto(display, field->text());
    lStatus->clear();
    if (!read.notice.empty()) {
        showStatus(toQString(read.notice));
    }
    return true;
}

bool Main::d1Out_KeyDown(QWidget*, const QString& key) {
    return digitFieldReturn(key, kDigit1, d1Out);
}

bool Main::d2Out_KeyDown(QWidget*, const QString& key) {
    return digitFieldReturn(key, kDigit2, d2Out);
}

bool Main::mtOUt_KeyDown(QWidget*, const QString& key) {
    if (!isReturn(key)) {
        return false;
    }
    const quorvane::TextImport read = importMatrix(mtOUt->toPlainText());
    if (read.pattern && !read.notice.empty()) {
        showStatus(toQString(read.notice));
    }
    return true;
}

void Main::runMatrixCommand(quorvane::GridTransform transform) {
    lStatus->clear();
    document_->transform(Document::kMatrix, transform);
    refresh(kMatrix);
}

void Main::bMtShftD_Pressed() {
    runMatrixCommand(quorvane::GridTransform::ShiftDown);
}

void Main::bMtShftU_Pressed() {
    runMatrixCommand(quorvane::GridTransform::ShiftUp);
}

void Main::bMtShftR_Pressed() {
    runMatrixCommand(quorvane::GridTransform::ShiftRight);
}

void Main::bMtShftL_Pressed() {
    runMatrixCommand(quorvane::GridTransform::ShiftLeft);
}

void Main::bMtRot_Pressed() {
    const bool counterClockwise = liveModifiers().testFlag(Qt::ShiftModifier);
    runMatrixCommand(counterClockwise ? quorvane::GridTransform::RotateCounterClockwise
                                      : quorvane::GridTransform::RotateClockwise);
}

void Main::bMtInvert_Pressed() {
    lStatus->clear();
    document_->invert(Document::kMatrix);
    refresh(kMatrix);
}

void Main::rgOutput_SelectionChanged(QButtonGroup*, QAbstractButton*) {
    document_->setNotation(selectedNotation());
    CalculateMasks(kAllDisplays);
    update();
}

bool Main::lProgInfo_MouseDown(int, int) {
    auto* about = new wAbout(this);
    // A closed About window frees itself; the reference then reads as empty.
    about->setAttribute(Qt::WA_DeleteOnClose);
    oPopoverReference = about;
    showAsPopover(about, lProgInfo);
    return false;
}

void Main::lProgInfo_MouseEnter() {
    setCursor(Qt::PointingHandCursor);
}

void Main::lProgInfo_MouseExit() {
    setCursor(Qt::ArrowCursor);
}

void Main::Event_Opening() {
    d1place->hide();
    d2place->hide();
    mtplace->hide();
    rStatus->setFillColor(QGuiApplication::palette().color(QPalette::Window));
    rStatus->setBorderColor(App::instance()->cBorder);
    setWindowTitle(QStringLiteral("Quorvane"));

    // The notation, the patterns and the wirings as stored; restoring is no change of the
    // notation: nothing is stored and no text is rewritten here.
    store_->open();
    {
        const QSignalBlocker quiet(rgOutputGroup);
        selectNotation(static_cast<int>(document_->notation()));
    }
    buildShapes();
    for (const std::int64_t display : {kDigit1, kDigit2, kMatrix}) {
        showWiring(display);
    }
    // The fields show the patterns through the wirings.
    UpdateFills(kAllDisplays);
    CalculateMasks(kAllDisplays);

    lProgInfo->setText(toQString(quorvane::controls::kVersionText));
    lStatus->setText(toQString(quorvane::controls::kWelcomeText));
}

void Main::Event_Closing() {
    // One message that names what could not be saved, and why.
    const QString unsaved = store_->saveAtClose();
    if (App* app = App::instance(); !unsaved.isEmpty() && app != nullptr && app->showMessage) {
        app->showMessage(unsaved);
    }
}
