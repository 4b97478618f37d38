#include "code_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <string_view>
#include <utility>

#include "app.h"
#include "code_highlighter.h"
#include "code_paste.h"
#include "display_view.h"
#include "document.h"
#include "named_combo_box.h"
#include "panel_host.h"
#include "set_commands.h"
#include "stored_settings.h"
#include "utf8_qstring.h"
#include "wiring.h"

namespace {

using quorvane::DisplayKind;

constexpr std::array<DisplayKind, 3> kDisplays = {DisplayKind::Digit1, DisplayKind::Digit2,
                                                  DisplayKind::Matrix};
constexpr std::array<DisplayKind, 2> kDigits = {DisplayKind::Digit1, DisplayKind::Digit2};

const QString kCopiedMessage = QStringLiteral("Code copied to clipboard.");
const QString kNoTextMessage = QStringLiteral("The clipboard holds no text.");

std::size_t slot(DisplayKind display) {
    return static_cast<std::size_t>(quorvane::selectorOf(display) - 1);
}

// The document's number of a window display.
int indexOf(DisplayKind display) {
    return static_cast<int>(slot(display));
}

// "Seven-segment", "Fifteen-segment", "Matrix": the start of the controls' accessible names.
QString title(DisplayKind display) {
    QString text = toQString(quorvane::setNoun(display));
    text[0] = text[0].toUpper();
    return text;
}

QString quoted(const QString& text) {
    return QStringLiteral("\u201C%1\u201D").arg(text);
}

QString numberText(std::uint64_t value) {
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// One line of a form: a caption for the eye; the control's accessible name is set on its own.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* problemLabel(const QString& objectName, const QString& accessibleName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAccessibleName(accessibleName);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->hide();
    return label;
}

void showProblem(QLabel* label, const QString& text) {
    label->setText(text.isEmpty() ? QString() : QStringLiteral("\u26A0 ") + text);
    label->setVisible(!text.isEmpty());
}

bool askWithMessageBox(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Paste code"), question,
                    QMessageBox::NoButton, parent);
    QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == replace;
}

std::optional<DisplayKind> askWithMenu(QWidget* anchor, const QString& question) {
    QMenu menu(anchor);
    menu.setObjectName(QStringLiteral("pasteDigitMenu"));
    menu.setAccessibleName(question);
    QAction* heading = menu.addAction(question);
    heading->setEnabled(false);
    menu.addSeparator();
    QAction* first = menu.addAction(QStringLiteral("Seven-segment digit"));
    QAction* second = menu.addAction(QStringLiteral("Fifteen-segment digit"));
    const QAction* chosen = menu.exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
    if (chosen == first) {
        return DisplayKind::Digit1;
    }
    if (chosen == second) {
        return DisplayKind::Digit2;
    }
    return std::nullopt;
}

}  // namespace

const QString CodePanel::kLanguageKey =
    quorvane::settings::keyOf(quorvane::settings::kCodeLanguage);
const QString CodePanel::kProgmemKey = quorvane::settings::keyOf(quorvane::settings::kCodeProgmem);
const QString CodePanel::kExportKey = quorvane::settings::keyOf(quorvane::settings::kCodeExport);

QString CodePanel::nameKey(DisplayKind display) {
    static const QString ids[] = {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("mt")};
    return quorvane::settings::keyOf(quorvane::settings::kCodeName, ids[slot(display)]);
}

CodePanel::CodePanel(Document* document, PanelHost* host, QWidget* parent)
    : QWidget(parent), document_(document), host_(host) {
    setObjectName(QStringLiteral("codePanel"));
    askDigit_ = [this](const QString& question) { return askWithMenu(paste_, question); };
    askSet_ = [this](const QString& question) { return askWithMessageBox(this, question); };
    buildControls();
    const quorvane::CodeSheet shown = sheet();
    for (const DisplayKind display : kDisplays) {
        names_[slot(display)]->setText(QString::fromStdString(shown.names[slot(display)]));
    }
    showChoices();
    connectDocument();
    updateCode();
}

quorvane::CodeSheet CodePanel::sheet() const {
    return document_ ? document_->codeSheet() : quorvane::CodeSheet{};
}

quorvane::DigitWiring CodePanel::digitWiring(DisplayKind digit) const {
    const quorvane::DisplayWiring* wiring = document_ ? document_->wiring(indexOf(digit)) : nullptr;
    const auto* wired = wiring != nullptr ? std::get_if<quorvane::DigitWiring>(wiring) : nullptr;
    return wired != nullptr ? *wired : quorvane::DigitWiring::builtIn(digit);
}

void CodePanel::setWiring(int display, const quorvane::DisplayWiring& wiring) {
    if (document_) {
        document_->setWiring(display, wiring);
    }
}

CodePanel::~CodePanel() {
    // The children go after this body, and losing a focused one reports a focus change.
    QObject::disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void CodePanel::buildControls() {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int row = 0;

    language_ = new NamedComboBox(this);
    language_->setObjectName(QStringLiteral("codeLanguage"));
    language_->setAccessibleName(QStringLiteral("Language"));
    language_->setToolTip(QStringLiteral("The language of the code"));
    for (const quorvane::CodeLanguage language : quorvane::kCodeLanguages) {
        language_->addItem(toQString(quorvane::languageName(language)),
                           toQString(quorvane::languageKey(language)));
    }
    progmem_ = new QCheckBox(QStringLiteral("PROGMEM"), this);
    progmem_->setObjectName(QStringLiteral("codeProgmem"));
    progmem_->setAccessibleName(QStringLiteral("Use PROGMEM"));
    progmem_->setToolTip(QStringLiteral("Keep the arrays in flash memory (AVR)"));
    export_ = new NamedComboBox(this);
    export_->setObjectName(QStringLiteral("codeExport"));
    export_->setAccessibleName(QStringLiteral("Code for current patterns or sets"));
    export_->setToolTip(QStringLiteral("Write each display's current pattern, or its whole set"));
    export_->addItem(QStringLiteral("Current patterns"),
                     toQString(quorvane::codeExportKey(quorvane::CodeExport::Patterns)));
    export_->addItem(QStringLiteral("Sets"),
                     toQString(quorvane::codeExportKey(quorvane::CodeExport::Sets)));
    grid->addWidget(caption(QStringLiteral("Language"), this), row, 0);
    grid->addWidget(language_, row, 1, 1, 2);
    grid->addWidget(progmem_, row, 3, 1, 2);
    ++row;
    grid->addWidget(heading(QStringLiteral("Array names"), this), row, 0, 1, 5);
    ++row;

    static const char* const kNameObjects[] = {"codeNameD1", "codeNameD2", "codeNameMt"};
    static const char* const kProblemObjects[] = {"codeNameProblemD1", "codeNameProblemD2",
                                                  "codeNameProblemMt"};
    for (const DisplayKind display : kDisplays) {
        const std::size_t k = slot(display);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(kNameObjects[k]));
        edit->setAccessibleName(title(display) + QStringLiteral(" array name"));
        edit->setToolTip(
            QStringLiteral("The name of the array in the code; empty for the default"));
        edit->setClearButtonEnabled(true);
        names_[k] = edit;
        nameProblems_[k] =
            problemLabel(QString::fromLatin1(kProblemObjects[k]),
                         title(display) + QStringLiteral(" array name problem"), this);
        grid->addWidget(caption(title(display), this), row, 0);
        grid->addWidget(edit, row, 1, 1, 4);
        ++row;
        grid->addWidget(nameProblems_[k], row, 1, 1, 4);
        ++row;
        // The problem shows while typing; the name counts once it is finished (Return or
        // leaving the field), so that no half-typed name is taken on the way.
        connect(edit, &QLineEdit::textEdited, this, [this, display] { showNameProblem(display); });
        connect(edit, &QLineEdit::editingFinished, this,
                [this, display] { nameFinished(display, names_[slot(display)]->text()); });
    }

    grid->addWidget(heading(QStringLiteral("Wiring"), this), row, 0, 1, 5);
    ++row;
    static const char* const kOrderObjects[] = {"bitOrderD1", "bitOrderD2"};
    static const char* const kCustomObjects[] = {"customOrderD1", "customOrderD2"};
    static const char* const kOrderProblemObjects[] = {"customOrderProblemD1",
                                                       "customOrderProblemD2"};
    static const char* const kActiveLowObjects[] = {"activeLowD1", "activeLowD2"};
    for (const DisplayKind digit : kDigits) {
        const std::size_t k = slot(digit);
        auto* order = new NamedComboBox(this);
        order->setObjectName(QString::fromLatin1(kOrderObjects[k]));
        order->setAccessibleName(title(digit) + QStringLiteral(" bit order"));
        order->setToolTip(QStringLiteral("Which bit of the number drives which element"));
        order->addItem(QStringLiteral("Built-in"), static_cast<int>(quorvane::BitOrder::BuiltIn));
        order->addItem(QStringLiteral("Reversed"), static_cast<int>(quorvane::BitOrder::Reversed));
        order->addItem(QStringLiteral("Custom"), static_cast<int>(quorvane::BitOrder::Custom));
        auto* custom = new QLineEdit(this);
        custom->setObjectName(QString::fromLatin1(kCustomObjects[k]));
        custom->setAccessibleName(title(digit) + QStringLiteral(" custom bit order"));
        custom->setToolTip(QStringLiteral(
            "The element names from bit 0 upward, e.g. \u201Cdp g f e d c b a\u201D"));
        auto* activeLow = new QCheckBox(QStringLiteral("Active low"), this);
        activeLow->setObjectName(QString::fromLatin1(kActiveLowObjects[k]));
        activeLow->setAccessibleName(title(digit) + QStringLiteral(" active low"));
        activeLow->setToolTip(QStringLiteral("A 0 bit lights the element"));
        bitOrders_[k] = order;
        customOrders_[k] = custom;
        activeLow_[k] = activeLow;
        orderProblems_[k] =
            problemLabel(QString::fromLatin1(kOrderProblemObjects[k]),
                         title(digit) + QStringLiteral(" custom bit order problem"), this);
        grid->addWidget(caption(title(digit), this), row, 0);
        grid->addWidget(order, row, 1);
        grid->addWidget(custom, row, 2, 1, 2);
        grid->addWidget(activeLow, row, 4);
        ++row;
        grid->addWidget(orderProblems_[k], row, 1, 1, 4);
        ++row;
        connect(order, &QComboBox::activated, this, [this, digit] { bitOrderChosen(digit); });
        connect(custom, &QLineEdit::textEdited, this,
                [this, digit](const QString& text) { customOrderEdited(digit, text); });
        connect(activeLow, &QCheckBox::toggled, this,
                [this, digit](bool checked) { digitActiveLowToggled(digit, checked); });
    }

    matrixLines_ = new NamedComboBox(this);
    matrixLines_->setObjectName(QStringLiteral("matrixLines"));
    matrixLines_->setAccessibleName(QStringLiteral("Matrix values"));
    matrixLines_->setToolTip(QStringLiteral("Whether each value is a row or a column"));
    matrixLines_->addItem(QStringLiteral("Rows"));
    matrixLines_->addItem(QStringLiteral("Columns"));
    matrixMsb_ = new NamedComboBox(this);
    matrixMsb_->setObjectName(QStringLiteral("matrixMsb"));
    matrixMsb_->setAccessibleName(QStringLiteral("Matrix most significant bit"));
    matrixMsb_->setToolTip(QStringLiteral("Where the most significant bit of a value sits"));
    matrixMsb_->addItems({QString(), QString()});
    matrixOrder_ = new NamedComboBox(this);
    matrixOrder_->setObjectName(QStringLiteral("matrixOrder"));
    matrixOrder_->setAccessibleName(QStringLiteral("Matrix value order"));
    matrixOrder_->setToolTip(QStringLiteral("The order of the eight values"));
    matrixOrder_->addItems({QString(), QString()});
    matrixActiveLow_ = new QCheckBox(QStringLiteral("Active low"), this);
    matrixActiveLow_->setObjectName(QStringLiteral("matrixActiveLow"));
    matrixActiveLow_->setAccessibleName(QStringLiteral("Matrix active low"));
    matrixActiveLow_->setToolTip(QStringLiteral("A 0 bit lights the LED"));
    grid->addWidget(caption(QStringLiteral("Matrix"), this), row, 0);
    grid->addWidget(matrixLines_, row, 1);
    grid->addWidget(matrixMsb_, row, 2);
    grid->addWidget(matrixOrder_, row, 3);
    grid->addWidget(matrixActiveLow_, row, 4);
    for (QComboBox* combo : {matrixLines_, matrixMsb_, matrixOrder_}) {
        // The captions change with the lines; the width stays.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(combo == matrixLines_ ? 7 : 10);
        connect(combo, &QComboBox::activated, this, &CodePanel::matrixWiringChosen);
    }
    connect(matrixActiveLow_, &QCheckBox::toggled, this, &CodePanel::matrixWiringChosen);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);

    view_ = new QPlainTextEdit(this);
    view_->setObjectName(QStringLiteral("codeView"));
    view_->setAccessibleName(QStringLiteral("Generated code"));
    view_->setReadOnly(true);
    view_->setUndoRedoEnabled(false);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Only the family is the view's own; the size follows the window's font.
    QFont mono;
    mono.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    view_->setFont(mono);
    highlighter_ = new CodeHighlighter(view_->document());
    highlighter_->setDark(App::instance() != nullptr && App::instance()->darkAppearance());

    copy_ = new QPushButton(QStringLiteral("Copy code"), this);
    copy_->setObjectName(QStringLiteral("bCopyCode"));
    copy_->setAccessibleName(QStringLiteral("Copy code"));
    copy_->setToolTip(QStringLiteral("Copy the code to the clipboard"));
    copy_->setAutoDefault(false);
    paste_ = new QPushButton(QStringLiteral("Paste code"), this);
    paste_->setObjectName(QStringLiteral("bPasteCode"));
    paste_->setAccessibleName(QStringLiteral("Paste code"));
    paste_->setToolTip(QStringLiteral(
        "Read the values of a declaration on the clipboard into a display or its set"));
    paste_->setAutoDefault(false);
    connect(copy_, &QPushButton::clicked, this, &CodePanel::copyCode);
    connect(paste_, &QPushButton::clicked, this, &CodePanel::pasteCode);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy_);
    buttons->addWidget(paste_);
    buttons->addStretch(1);
    buttons->addWidget(caption(QStringLiteral("Code for"), this));
    buttons->addWidget(export_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    column->addLayout(grid);
    column->addWidget(view_, 1);
    column->addLayout(buttons);

    connect(language_, &QComboBox::activated, this, &CodePanel::languageChosen);
    connect(progmem_, &QCheckBox::toggled, this, [this](bool checked) {
        if (document_) {
            document_->setProgmem(checked);
        }
    });
    connect(export_, &QComboBox::activated, this, [this](int index) {
        if (document_) {
            document_->setCodeExport(index == 1 ? quorvane::CodeExport::Sets
                                                : quorvane::CodeExport::Patterns);
        }
    });
}

void CodePanel::connectDocument() {
    if (document_) {
        connect(document_, &Document::patternChanged, this, [this] {
            if (exported() == quorvane::CodeExport::Patterns) {
                updateCode();
            }
        });
        connect(document_, &Document::setChanged, this, [this] {
            if (exported() == quorvane::CodeExport::Sets) {
                updateCode();
            }
        });
        connect(document_, &Document::notationChanged, this, &CodePanel::updateCode);
        // The matrix's default name follows its lines: a wiring changes the choices shown too.
        auto showAll = [this] {
            showChoices();
            updateCode();
        };
        connect(document_, &Document::codeSettingsChanged, this, showAll);
        connect(document_, &Document::wiringChanged, this, showAll);
    }
    if (App* app = App::instance()) {
        connect(app, &App::appearanceChanged, this,
                [this](bool dark) { highlighter_->setDark(dark); });
    }
    // Paste code takes the focus from the display it is meant for; remember which one it was.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == paste_) {
            focusBeforePaste_ = qobject_cast<DisplayView*>(old) != nullptr ? old : nullptr;
        } else if (now != nullptr) {
            focusBeforePaste_ = nullptr;
        }
    });
}

void CodePanel::showChoices() {
    const quorvane::CodeSheet shown = sheet();
    {
        const QSignalBlocker quiet(language_);
        language_->setCurrentIndex(
            language_->findData(toQString(quorvane::languageKey(shown.style.language))));
    }
    {
        const QSignalBlocker quiet(progmem_);
        progmem_->setChecked(shown.style.progmem);
    }
    progmem_->setEnabled(quorvane::supportsProgmem(shown.style.language));
    {
        const QSignalBlocker quiet(export_);
        export_->setCurrentIndex(shown.exported == quorvane::CodeExport::Sets ? 1 : 0);
    }
    // Sets can be written only while the document has them.
    export_->setEnabled(document_ && document_->set(Document::kDigit1) != nullptr);
    // The fields keep what the user typed; the default name shows where none is given.
    for (const DisplayKind display : kDisplays) {
        names_[slot(display)]->setPlaceholderText(
            toQString(quorvane::defaultSheetName(shown, display)));
        showNameProblem(display);
    }
    highlighter_->setLanguage(shown.style.language);
    for (const std::int64_t display : {quorvane::kDigit1, quorvane::kDigit2, quorvane::kMatrix}) {
        showWiring(display);
    }
}

void CodePanel::showNameProblem(DisplayKind display) {
    const std::size_t k = slot(display);
    const QString typed = names_[k]->text().trimmed();
    const quorvane::CodeSheet shown = sheet();
    const quorvane::CodeLanguage language = shown.style.language;
    QString problem;
    if (!typed.isEmpty() && !quorvane::isValidCodeName(language, typed.toStdString())) {
        problem = QString::fromStdString(quorvane::nameProblem(language, typed.toStdString()));
        const QString used = QString::fromStdString(quorvane::sheetName(shown, display));
        problem += typed == QString::fromStdString(shown.names[k])
                       ? QStringLiteral(" The code uses %1.").arg(quoted(used))
                       : QStringLiteral(" The code keeps %1.").arg(quoted(used));
    }
    showProblem(nameProblems_[k], problem);
}

void CodePanel::nameFinished(DisplayKind display, const QString& text) {
    const std::string name = text.trimmed().toStdString();
    if (document_ && (name.empty() || quorvane::isValidCodeName(sheet().style.language, name))) {
        document_->setCodeName(indexOf(display), name);
    }
    showNameProblem(display);
}

void CodePanel::languageChosen(int index) {
    const auto language =
        quorvane::languageFromKey(language_->itemData(index).toString().toStdString());
    if (!language || !document_ || *language == document_->codeSheet().style.language) {
        return;
    }
    document_->setCodeLanguage(*language);
    // A typed name that this language accepts is taken now; one it refuses stays in its
    // field, with a word on the name the code uses instead.
    for (const DisplayKind display : kDisplays) {
        nameFinished(display, names_[slot(display)]->text());
    }
}

void CodePanel::showWiring(std::int64_t display) {
    const quorvane::CodeSheet shown = sheet();
    if (display == quorvane::kMatrix) {
        const quorvane::MatrixWiring& wiring = shown.wirings.matrix;
        const QSignalBlocker a(matrixLines_), b(matrixMsb_), c(matrixOrder_), d(matrixActiveLow_);
        matrixLines_->setCurrentIndex(wiring.lines == quorvane::MatrixLines::Columns ? 1 : 0);
        matrixMsb_->setCurrentIndex(wiring.msb == quorvane::MsbSide::End ? 1 : 0);
        matrixOrder_->setCurrentIndex(wiring.order == quorvane::ValueOrder::Backward ? 1 : 0);
        matrixActiveLow_->setChecked(wiring.activeLow);
        showMatrixCaptions();
        return;
    }
    const DisplayKind digit =
        display == quorvane::kDigit2 ? DisplayKind::Digit2 : DisplayKind::Digit1;
    const std::size_t k = slot(digit);
    const quorvane::DigitWiring& wiring =
        digit == DisplayKind::Digit2 ? shown.wirings.digit2 : shown.wirings.digit1;
    const QSignalBlocker a(bitOrders_[k]), b(activeLow_[k]);
    bitOrders_[k]->setCurrentIndex(bitOrders_[k]->findData(static_cast<int>(wiring.order())));
    activeLow_[k]->setChecked(wiring.activeLow());
    // The field always shows the order in force; it is edited only for a custom order, and
    // then keeps the user's spelling, or a refused text with its problem below it.
    QLineEdit* custom = customOrders_[k];
    const bool isCustom = wiring.order() == quorvane::BitOrder::Custom;
    custom->setEnabled(isCustom);
    if (!isCustom) {
        showProblem(orderProblems_[k], QString());
    }
    const auto typed = quorvane::DigitWiring::custom(digit, custom->text().toStdString());
    const bool sameOrder = typed.wiring && typed.wiring->orderText() == wiring.orderText();
    const bool refusedText = isCustom && !orderProblems_[k]->isHidden();
    if (!isCustom || (!sameOrder && !refusedText)) {
        custom->setText(QString::fromStdString(wiring.orderText()));
    }
}

void CodePanel::showMatrixCaptions() {
    const bool columns = matrixLines_->currentIndex() == 1;
    matrixMsb_->setItemText(0, columns ? QStringLiteral("MSB top") : QStringLiteral("MSB left"));
    matrixMsb_->setItemText(1,
                            columns ? QStringLiteral("MSB bottom") : QStringLiteral("MSB right"));
    matrixOrder_->setItemText(0,
                              columns ? QStringLiteral("Left first") : QStringLiteral("Top first"));
    matrixOrder_->setItemText(
        1, columns ? QStringLiteral("Right first") : QStringLiteral("Bottom first"));
}

void CodePanel::bitOrderChosen(DisplayKind digit) {
    if (!document_) {
        return;
    }
    const std::size_t k = slot(digit);
    const auto order = static_cast<quorvane::BitOrder>(bitOrders_[k]->currentData().toInt());
    const std::int64_t selector = quorvane::selectorOf(digit);
    const quorvane::DigitWiring current = digitWiring(digit);
    const bool activeLow = current.activeLow();
    std::optional<quorvane::DigitWiring> wiring;
    switch (order) {
        case quorvane::BitOrder::BuiltIn:
            wiring = quorvane::DigitWiring::builtIn(digit, activeLow);
            break;
        case quorvane::BitOrder::Reversed:
            wiring = quorvane::DigitWiring::reversed(digit, activeLow);
            break;
        case quorvane::BitOrder::Custom:
            // A custom order starts from the order in force, written out to be edited.
            wiring = quorvane::DigitWiring::custom(digit, current.orderText(), activeLow).wiring;
            break;
    }
    showProblem(orderProblems_[k], QString());
    if (wiring) {
        setWiring(indexOf(digit), *wiring);
    }
    showWiring(selector);
    if (order == quorvane::BitOrder::Custom) {
        customOrders_[k]->setFocus(Qt::OtherFocusReason);
        customOrders_[k]->selectAll();
    }
}

void CodePanel::customOrderEdited(DisplayKind digit, const QString& text) {
    if (!document_) {
        return;
    }
    const std::size_t k = slot(digit);
    const quorvane::DigitWiring current = digitWiring(digit);
    const auto result =
        quorvane::DigitWiring::custom(digit, text.toStdString(), current.activeLow());
    if (!result.wiring) {
        showProblem(orderProblems_[k],
                    QString::fromStdString(result.error) +
                        QStringLiteral(". The bit order stays %1.")
                            .arg(quoted(QString::fromStdString(current.orderText()))));
        return;
    }
    showProblem(orderProblems_[k], QString());
    setWiring(indexOf(digit), *result.wiring);
}

void CodePanel::digitActiveLowToggled(DisplayKind digit, bool activeLow) {
    setWiring(indexOf(digit), digitWiring(digit).withActiveLow(activeLow));
}

void CodePanel::matrixWiringChosen() {
    showMatrixCaptions();
    if (!document_) {
        return;
    }
    quorvane::MatrixWiring wiring;
    wiring.lines = matrixLines_->currentIndex() == 1 ? quorvane::MatrixLines::Columns
                                                     : quorvane::MatrixLines::Rows;
    wiring.msb =
        matrixMsb_->currentIndex() == 1 ? quorvane::MsbSide::End : quorvane::MsbSide::Start;
    wiring.order = matrixOrder_->currentIndex() == 1 ? quorvane::ValueOrder::Backward
                                                     : quorvane::ValueOrder::Forward;
    wiring.activeLow = matrixActiveLow_->isChecked();
    setWiring(Document::kMatrix, wiring);
}

quorvane::CodeExport CodePanel::exported() const {
    return document_ ? document_->codeExport() : quorvane::CodeExport::Patterns;
}

void CodePanel::updateCode() {
    QString code =
        document_ ? QString::fromStdString(document_->code(document_->codeExport())) : QString();
    if (code == code_) {
        return;
    }
    code_ = std::move(code);
    viewStale_ = true;
    if (isVisible()) {
        showCodeInView();
    }
    emit codeChanged();
}

void CodePanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (viewStale_) {
        showCodeInView();
    }
}

void CodePanel::showCodeInView() {
    viewStale_ = false;
    // A press changes one line: only the lines that differ are replaced, so the view lays out
    // and highlights just those, and the reader keeps their place in a long set.
    const QStringList lines = code_.split(QLatin1Char('\n'));
    QTextDocument* document = view_->document();
    if (document->blockCount() != lines.size()) {
        const int vertical = view_->verticalScrollBar()->value();
        const int horizontal = view_->horizontalScrollBar()->value();
        view_->setPlainText(code_);
        view_->verticalScrollBar()->setValue(vertical);
        view_->horizontalScrollBar()->setValue(horizontal);
        return;
    }
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    QTextBlock block = document->firstBlock();
    for (const QString& line : lines) {
        if (block.text() != line) {
            cursor.setPosition(block.position());
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
            cursor.insertText(line);
        }
        block = block.next();
    }
    cursor.endEditBlock();
}

void CodePanel::copyCode() {
    QGuiApplication::clipboard()->setText(code_);
    status(kCopiedMessage);
}

std::optional<DisplayKind> CodePanel::askDigit(const QString& question) {
    return askDigit_ ? askDigit_(question) : std::nullopt;
}

void CodePanel::setDigitQuestion(DigitQuestion question) {
    askDigit_ = std::move(question);
}

void CodePanel::setSetQuestion(SetQuestion question) {
    askSet_ = std::move(question);
}

void CodePanel::status(const QString& text) {
    if (host_) {
        host_->showStatus(text);
    }
}

std::optional<DisplayKind> CodePanel::focusedDigit() const {
    if (host_) {
        for (const DisplayKind digit : kDigits) {
            QWidget* view = host_->displayView(indexOf(digit));
            if (view != nullptr && (view->hasFocus() || view == focusBeforePaste_)) {
                return digit;
            }
        }
    }
    return std::nullopt;
}

void CodePanel::pasteCode() {
    if (!document_) {
        return;
    }
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    if (offered == nullptr || !offered->hasText()) {
        status(kNoTextMessage);
        return;
    }
    const quorvane::PasteResult read = quorvane::readPastedCode(offered->text().toStdString());
    const quorvane::PastePlan plan = quorvane::planPaste(read, focusedDigit());
    if (!plan.target) {
        status(QString::fromStdString(plan.error));
        return;
    }
    switch (*plan.target) {
        case quorvane::PasteTarget::Digit: {
            const std::uint64_t value = read.code->values.front();
            const auto digit =
                plan.digit
                    ? plan.digit
                    : askDigit(QStringLiteral("Paste %1 into which digit?").arg(numberText(value)));
            // The question runs an event loop of its own: the document may be gone after it.
            if (!digit || !document_) {
                return;
            }
            const quorvane::PasteFit fit =
                quorvane::fitPaste(read, *digit, quorvane::PasteUse::Pattern);
            if (!fit.fits()) {
                status(QString::fromStdString(fit.error));
                return;
            }
            document_->setNumbers(indexOf(*digit), {fit.patterns.front().front()});
            status(QStringLiteral("Pasted %1 into the %2 digit.")
                       .arg(numberText(fit.patterns.front().front()),
                            toQString(quorvane::setNoun(*digit))));
            return;
        }
        case quorvane::PasteTarget::Matrix: {
            const quorvane::PasteFit fit =
                quorvane::fitPaste(read, DisplayKind::Matrix, quorvane::PasteUse::Pattern);
            if (!fit.fits()) {
                status(QString::fromStdString(fit.error));
                return;
            }
            document_->setNumbers(Document::kMatrix, fit.patterns.front());
            status(QStringLiteral("Pasted 8 values into the matrix."));
            return;
        }
        case quorvane::PasteTarget::DigitSet: {
            const auto digit =
                plan.digit
                    ? plan.digit
                    : askDigit(QStringLiteral("Paste the %1 entries into the set of which digit?")
                                   .arg(plan.entries));
            if (digit && document_) {
                pasteSet(read, *digit);
            }
            return;
        }
        case quorvane::PasteTarget::MatrixSet:
            pasteSet(read, DisplayKind::Matrix);
            return;
    }
}

void CodePanel::pasteSet(const quorvane::PasteResult& read, DisplayKind display) {
    const quorvane::PatternSet* current = document_ ? document_->set(indexOf(display)) : nullptr;
    if (current == nullptr) {
        status(
            QStringLiteral("The pasted code holds a set, and there are no sets to paste it into."));
        return;
    }
    const quorvane::PasteFit fit = quorvane::fitPaste(read, display, quorvane::PasteUse::Set);
    if (!fit.fits()) {
        status(QString::fromStdString(fit.error));
        return;
    }
    const std::optional<quorvane::PatternSet> set =
        display == DisplayKind::Matrix
            ? quorvane::pastedMatrixSet(
                  std::get<quorvane::MatrixWiring>(*document_->wiring(Document::kMatrix)), fit)
            : quorvane::pastedDigitSet(digitWiring(display), fit);
    if (!set) {
        status(QStringLiteral("A set holds at most %1 entries.").arg(quorvane::kMaxSetEntries));
        return;
    }
    const QString noun = toQString(quorvane::setNoun(display));
    const std::size_t present = current->size();
    const QString found = set->size() == 1 ? QStringLiteral("1 entry")
                                           : QStringLiteral("%1 entries").arg(set->size());
    const QString question =
        present == 0
            ? QStringLiteral("The pasted code holds %1. Put them into the %2 set?").arg(found, noun)
            : QStringLiteral(
                  "The pasted code holds %1. Replace the %2 entries of the %3 set with them?")
                  .arg(found)
                  .arg(present)
                  .arg(noun);
    if (!askSet_ || !askSet_(question)) {
        status(QStringLiteral("The %1 set was left as it was.").arg(noun));
        return;
    }
    // The question runs an event loop of its own: the document may be gone after it.
    if (!document_ || !document_->setSet(indexOf(display), *set)) {
        status(QStringLiteral("The %1 set could not be replaced.").arg(noun));
        return;
    }
    status(QStringLiteral("The %1 set now holds the %2 pasted.").arg(noun, found));
}
