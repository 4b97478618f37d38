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

#include <cmath>
#include <map>
#include <string>

#include "about_window.h"
#include "app.h"
#include "control_table.h"
#include "display_edit.h"
#include "led_board.h"
#include "main_window.h"
#include "mask_text.h"
#include "matrix_transforms.h"
#include "popover.h"
#include "preferences.h"
#include "rectangle_control.h"
#include "stored_settings.h"
#include "stored_value_text.h"
#include "text_import.h"
#include "wiring.h"

namespace {

using quorvane::kAllDisplays;
using quorvane::kDigit1;
using quorvane::kDigit2;
using quorvane::kMatrix;

const QString kCopiedMessage = QStringLiteral("Bitmask copied to clipboard.");
const QString kImportedMessage = QStringLiteral("Bitmask successfully imported from clipboard.");
const QString kNoTextMessage = QStringLiteral("The clipboard holds no text.");
QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

// Codes 13 (CR), 10 (LF) and 3 (Enter on some keyboards) are Return.
bool isReturn(const QString& key) {
    if (key.isEmpty()) {
        return false;
    }
    const char16_t code = key.front().unicode();
    return code == 13 || code == 10 || code == 3;
}

// The stored notation index, truncated toward zero; anything outside 0-2 (NaN included)
// selects "Bin".
int notationIndex(float stored) {
    if (!std::isfinite(stored) || stored <= -1.0f || stored >= 3.0f) {
        return 0;
    }
    const int n = static_cast<int>(std::trunc(stored));
    return n >= 0 && n <= 2 ? n : 0;
}

}  // namespace

classPreferences* Main::preferences() {
    App* app = App::instance();
    return app != nullptr ? app->cfgDB.get() : nullptr;
}

Qt::KeyboardModifiers Main::liveModifiers() const {
    return modifierSource_ ? modifierSource_() : QGuiApplication::queryKeyboardModifiers();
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
    const bool storeMode = which == kStoreMode;
    if (storeMode) {
        which = kAllDisplays;
    }
    const quorvane::Notation notation = storeMode ? quorvane::Notation::Dec : selectedNotation();
    classPreferences* store = storeMode ? preferences() : nullptr;
    if (storeMode && store == nullptr) {
        return;
    }

    if (quorvane::selects(which, kDigit1)) {
        const QString text =
            toQString(storeMode ? quorvane::d1Text(state_, notation)
                                : quorvane::digitText(state_, d1Wiring_, notation));
        if (storeMode) {
            store->setStringValue(
                quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("d1")),
                text);
        } else {
            d1Out->setText(text);
        }
    }
    if (quorvane::selects(which, kDigit2)) {
        const QString text =
            toQString(storeMode ? quorvane::d2Text(state_, notation)
                                : quorvane::digitText(state_, d2Wiring_, notation));
        if (storeMode) {
            store->setStringValue(
                quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("d2")),
                text);
        } else {
            d2Out->setText(text);
        }
    }
    if (quorvane::selects(which, kMatrix)) {
        const QString text =
            toQString(storeMode ? quorvane::mtText(state_.mtbm, notation)
                                : quorvane::matrixText(state_.mtbm, mtWiring_, notation));
        if (storeMode) {
            store->setStringValue(
                quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("mt")),
                text);
        } else {
            mtOUt->setPlainText(text);
        }
    }
}

void Main::ExportBitmask(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    lStatus->setText(kCopiedMessage);
}

QString Main::GetClipboard() {
    lStatus->clear();
    // Asking for the offered formats first means a clipboard without text (an image, or an
    // owner that never answers) costs one request, not one per text format Qt would try.
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    if (offered == nullptr || !offered->hasText()) {
        return {};
    }
    // QString::trimmed: every QChar::isSpace character at both ends.
    return offered->text().trimmed();
}

// The stored patterns keep the built-in order; what the user types or pastes follows the
// display's wiring.
void Main::ImportD1(const QString& text) {
    quorvane::importDigit(
        state_,
        restoring_ ? quorvane::DigitWiring::builtIn(quorvane::DisplayKind::Digit1) : d1Wiring_,
        text.toStdString());
    refresh(kDigit1);
}

void Main::ImportD2(const QString& text) {
    quorvane::importDigit(
        state_,
        restoring_ ? quorvane::DigitWiring::builtIn(quorvane::DisplayKind::Digit2) : d2Wiring_,
        text.toStdString());
    refresh(kDigit2);
}

bool Main::ImportMT(const QString& text) {
    lStatus->clear();
    if (!quorvane::importMatrix(state_.mtbm, restoring_ ? quorvane::MatrixWiring{} : mtWiring_,
                                text.toStdString())) {
        lStatus->setText(toQString(std::string(quorvane::kMatrixImportError)));
        return false;
    }
    refresh(kMatrix);
    return true;
}

void Main::fillCommand(std::int64_t display, std::int64_t value) {
    lStatus->clear();
    const quorvane::DisplayState before = state_;
    quorvane::fillDisplay(state_, display, value);
    refresh(display);
    noteChange(before);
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
    const QString text = GetClipboard();
    if (text.isEmpty()) {
        // Nothing to import: reading it as 0 would darken a digit and call that a success.
        lStatus->setText(kNoTextMessage);
        return;
    }
    const quorvane::DisplayState before = state_;
    bool carriedOut = true;
    if (display == kDigit1) {
        ImportD1(text);
    } else if (display == kDigit2) {
        ImportD2(text);
    } else {
        carriedOut = ImportMT(text);
    }
    if (carriedOut) {
        lStatus->setText(kImportedMessage);
        noteChange(before);
    }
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

bool Main::digitFieldReturn(const QString& key, void (Main::*import)(const QString&),
                            const QLineEdit* field) {
    if (!isReturn(key)) {
        return false;
    }
    const quorvane::DisplayState before = state_;
    (this->*import)(field->text());
    lStatus->clear();
    noteChange(before);
    return true;
}

bool Main::d1Out_KeyDown(QWidget*, const QString& key) {
    return digitFieldReturn(key, &Main::ImportD1, d1Out);
}

bool Main::d2Out_KeyDown(QWidget*, const QString& key) {
    return digitFieldReturn(key, &Main::ImportD2, d2Out);
}

bool Main::mtOUt_KeyDown(QWidget*, const QString& key) {
    if (!isReturn(key)) {
        return false;
    }
    const quorvane::DisplayState before = state_;
    if (ImportMT(mtOUt->toPlainText())) {
        noteChange(before);
    }
    return true;
}

void Main::runMatrixCommand(void (*transform)(quorvane::MatrixState&)) {
    lStatus->clear();
    const quorvane::DisplayState before = state_;
    transform(state_.mtbm);
    refresh(kMatrix);
    noteChange(before);
}

void Main::bMtShftD_Pressed() {
    runMatrixCommand(&quorvane::shiftDown);
}

void Main::bMtShftU_Pressed() {
    runMatrixCommand(&quorvane::shiftUp);
}

void Main::bMtShftR_Pressed() {
    runMatrixCommand(&quorvane::shiftRight);
}

void Main::bMtShftL_Pressed() {
    runMatrixCommand(&quorvane::shiftLeft);
}

void Main::bMtRot_Pressed() {
    const bool counterClockwise = liveModifiers().testFlag(Qt::ShiftModifier);
    runMatrixCommand(counterClockwise ? &quorvane::rotateCounterClockwise
                                      : &quorvane::rotateClockwise);
}

void Main::bMtInvert_Pressed() {
    runMatrixCommand(&quorvane::invert);
}

void Main::rgOutput_SelectionChanged(QButtonGroup* group, QAbstractButton*) {
    if (classPreferences* store = preferences()) {
        store->setSingleValue(quorvane::settings::keyOf(quorvane::settings::kNotation),
                              static_cast<float>(group->checkedId()));
    }
    CalculateMasks(kAllDisplays);
    update();
    emit notationChanged();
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

    classPreferences* store = preferences();
    // The notation and the three patterns in one read of the store; keys without a row take
    // their defaults (-1 and "0").
    const std::map<QString, QString> stored =
        store != nullptr
            ? store->getStringValues(
                  {quorvane::settings::keyOf(quorvane::settings::kNotation),
                   quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("d1")),
                   quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("d2")),
                   quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("mt"))})
            : std::map<QString, QString>();
    {
        // Restoring is no change of notation: nothing is stored and no text is rewritten here.
        const QSignalBlocker quiet(rgOutputGroup);
        const auto notation = stored.find(quorvane::settings::keyOf(quorvane::settings::kNotation));
        selectNotation(notationIndex(notation != stored.end()
                                         ? quorvane::stored_text::readSingle(notation->second)
                                         : -1.0f));
    }

    buildShapes();
    restoreWirings();

    auto storedText = [&stored](const QString& key) {
        const auto found = stored.find(key);
        return found != stored.end() ? found->second : QStringLiteral("0");
    };
    restoring_ = true;
    d1Out->setText(
        storedText(quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("d1"))));
    ImportD1(d1Out->text());
    d2Out->setText(
        storedText(quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("d2"))));
    ImportD2(d2Out->text());
    mtOUt->setPlainText(
        storedText(quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("mt"))));
    if (!ImportMT(mtOUt->toPlainText())) {
        // A rejected stored text (the first start's "0" among them) must not stay in the
        // field: it would disagree with the all-off matrix and be exported as such.
        CalculateMasks(kMatrix);
    }
    restoring_ = false;
    // The fields show the patterns through the wirings.
    CalculateMasks(kAllDisplays);

    lProgInfo->setText(fromView(quorvane::controls::kVersionText));
    lStatus->setText(fromView(quorvane::controls::kWelcomeText));
    // The pattern texts as read, so that only what this window changes is saved.
    storedTexts_.clear();
    for (const QString& key :
         {quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("d1")),
          quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("d2")),
          quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("mt"))}) {
        if (const auto found = stored.find(key); found != stored.end()) {
            storedTexts_[key] = found->second;
        }
    }
    // A key without a row holds what this window started with: a pattern left unchanged must
    // not overwrite what another window saves meanwhile (the close writes keys still missing).
    for (auto& [key, text] : patternTexts()) {
        storedTexts_.emplace(key, text);
    }
}

void Main::Event_Closing() {
    // Only what this window changed is written, so that another window's work on another
    // display survives; keys the file lacks are written too, as at a first close.
    autosave_->stop();
    classPreferences* store = preferences();
    if (store == nullptr) {
        return;
    }
    const auto present = store->getStringValues(
        {quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("d1")),
         quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("d2")),
         quorvane::settings::keyOf(quorvane::settings::kPattern, QStringLiteral("mt"))});
    std::vector<std::pair<QString, QString>> toWrite;
    for (auto& [key, text] : patternTexts()) {
        const auto stored = storedTexts_.find(key);
        const bool changed = stored == storedTexts_.end() || stored->second != text;
        if (changed || !present.contains(key)) {
            toWrite.emplace_back(key, text);
        }
    }
    if (!toWrite.empty() && store->setStringValues(toWrite)) {
        for (auto& [key, text] : toWrite) {
            storedTexts_[key] = text;
        }
    }
}
