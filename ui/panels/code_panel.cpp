/*
 * Shows the code generated from a document in a view, under the controls that decide how it is
 * written. A choice goes into the document, and the document's signals lead back to showChoices(),
 * which sets the controls, and updateCode(), which renews the text. Name fields are checked while
 * typing but handed over when finished. Pasting is left to a CodePaster, which puts its questions
 * through callbacks set in the constructor. The widgets must be built first there, since the later
 * steps use them. Document and host may go before the panel, so they are tested before use.
 */
#include "code_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app.h"
#include "clipboard_text.h"
#include "code_choices.h"
#include "code_paster.h"
#include "code_view.h"
#include "display_view.h"
#include "document.h"
#include "named_combo_box.h"
#include "panel_form.h"
#include "panel_host.h"
#include "panel_questions.h"
#include "project_file.h"
#include "stored_settings.h"
#include "utf8_qstring.h"
#include "wiring_controls.h"

namespace {

using namespace panel_form;
using quorvane::DisplayKind;

constexpr std::array<DisplayKind, 3> kDisplays = {DisplayKind::Digit1, DisplayKind::Digit2,
                                                  DisplayKind::Matrix};
constexpr std::array<DisplayKind, 2> kDigits = {DisplayKind::Digit1, DisplayKind::Digit2};

QString displayChoice(DisplayKind display) {
    switch (display) {
        case DisplayKind::Digit1:
            return QStringLiteral("Seven-segment digit");
        case DisplayKind::Digit2:
            return QStringLiteral("Fifteen-segment digit");
        case DisplayKind::Matrix:
            return QStringLiteral("Matrix");
    }
    return {};
}

const QString kCopiedMessage = QStringLiteral("Code copied to clipboard.");
const QString kNoTextMessage = QStringLiteral("The clipboard holds no text.");

using panel_form::indexOf;
using panel_form::slot;

}  // namespace

const QString CodePanel::kLanguageKey =
    quorvane::settings::keyOf(quorvane::settings::kCodeLanguage);
const QString CodePanel::kProgmemKey = quorvane::settings::keyOf(quorvane::settings::kCodeProgmem);
const QString CodePanel::kExportKey = quorvane::settings::keyOf(quorvane::settings::kCodeExport);

QString CodePanel::nameKey(DisplayKind display) {
    // The order has to match slot(), which picks the id: a swapped pair would exchange the keys of
    // two displays.
    static const QString ids[] = {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("mt")};
    return quorvane::settings::keyOf(quorvane::settings::kCodeName, ids[slot(display)]);
}

CodePanel::CodePanel(Document* document, PanelHost* host, QWidget* parent)
    : QWidget(parent), document_(document), host_(host) {
    setObjectName(QStringLiteral("codePanel"));
    buildControls();
    paster_ = new CodePaster(document_, host_, this);
    paster_->setDigitQuestion([this](const QString& question,
                                     const std::vector<DisplayKind>& choices,
                                     CodePaster::DigitAnswer answer) {
        QStringList captions;
        for (const DisplayKind display : choices) {
            captions << displayChoice(display);
        }
        panel_questions::askWithMenu(
            paste_, QStringLiteral("pasteDigitMenu"), question, captions, this,
            [choices, answer = std::move(answer)](std::optional<int> at) {
                // The menu answers with a position in the captions, which keep the order of the
                // choices: with the two digits offered, position 1 gives choices[1], Digit2. No
                // position passes nullopt on, and the paster then pastes nothing.
                answer(at ? std::optional(choices[static_cast<std::size_t>(*at)]) : std::nullopt);
            });
    });
    paster_->setSetQuestion([this](const QString& question, const QStringList& namings,
                                   CodePaster::SetAnswer answer) {
        // The namings first; Replace alone numbers the entries.
        std::vector<panel_questions::Button> buttons;
        // A button's position doubles as the answer. With two namings, buttons 0 and 1 set
        // reply.naming to 0 and 1, and button 2, the plain Replace, leaves it unset.
        for (const QString& naming : namings) {
            buttons.push_back(
                {QStringLiteral("Replace, named %1").arg(naming), QMessageBox::DestructiveRole});
        }
        buttons.push_back({QStringLiteral("Replace"), QMessageBox::DestructiveRole});
        const QString detail = namings.isEmpty() ? QString()
                                                 : QStringLiteral(
                                                       "Replace alone names the entries Pattern 1, "
                                                       "Pattern 2 and so on.");
        panel_questions::askWithMessageBox(
            this, QStringLiteral("Paste code"), question, detail, buttons, std::nullopt, this,
            [answer = std::move(answer),
             namingCount = static_cast<int>(namings.size())](std::optional<int> choice) {
                CodePaster::SetReply reply;
                reply.replace = choice.has_value();
                if (choice && *choice < namingCount) {
                    reply.naming = *choice;
                }
                answer(reply);
            });
    });
    const quorvane::CodeSheet shown = sheet();
    for (const DisplayKind display : kDisplays) {
        // setText() sends neither textEdited nor editingFinished, so filling the fields does not
        // write to the document. This is the one place where the panel puts names into them; later
        // changes of the sheet reach the placeholder and the problem line.
        names_[slot(display)]->setText(QString::fromStdString(shown.names[slot(display)]));
    }
    showChoices();
    connectDocument();
    updateCode();
}

// Falls back to a default sheet once the document is gone, so callers can read style and names
// without a test of their own.
quorvane::CodeSheet CodePanel::sheet() const {
    return document_ ? document_->codeSheet() : quorvane::CodeSheet{};
}

// Qt drops the connections to this object in the base class destructor, after the members of
// CodePanel have been destroyed. A focus change reported in between would run the handler on a
// dead focusBeforePaste_, so the connection is cut here.
CodePanel::~CodePanel() {
    // The children go after this body, and losing a focused one reports a focus change.
    QObject::disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// Lays the controls out in five grid columns: captions in column 0, fields in 1 to 4, split into
// two halves where a row is shared. The signals are connected here, before showChoices() first
// sets the controls, which is one reason why that method blocks them.
void CodePanel::buildControls() {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    // The page shares the window's height with many rows: they sit close.
    grid->setVerticalSpacing(1);
    // Each group takes the current row and moves on: language 0, notation 1, displays 2, wrapping
    // 3, then a field and a problem line per display in 4 to 9, so the wiring controls start at
    // 10.
    int row = 0;

    // CodeChoices connects these three controls to the document; the panel only places them in the
    // grid.
    choices_ = new CodeChoices(document_, this);
    language_ = choices_->language();
    progmem_ = choices_->progmem();
    export_ = choices_->exportChoice();
    grid->addWidget(caption(QStringLiteral("Language"), this), row, 0);
    grid->addWidget(language_, row, 1, 1, 2);
    // What the code holds shares the language's row.
    auto* languageOptions = new QHBoxLayout;
    languageOptions->setSpacing(6);
    languageOptions->addWidget(progmem_);
    languageOptions->addWidget(export_, 1);
    grid->addLayout(languageOptions, row, 3, 1, 2);
    ++row;

    notation_ = new NamedComboBox(this);
    notation_->setObjectName(QStringLiteral("codeNotation"));
    notation_->setAccessibleName(QStringLiteral("Code notation"));
    notation_->setToolTip(QStringLiteral("How the code writes its numbers"));
    notation_->addItem(QStringLiteral("As the window"), QString());
    notation_->addItem(QStringLiteral("Binary"), QStringLiteral("bin"));
    notation_->addItem(QStringLiteral("Hexadecimal"), QStringLiteral("hex"));
    notation_->addItem(QStringLiteral("Decimal"), QStringLiteral("dec"));
    dialect_ = new NamedComboBox(this);
    dialect_->setObjectName(QStringLiteral("codeCDialect"));
    dialect_->setAccessibleName(QStringLiteral("C standard"));
    dialect_->setToolTip(
        QStringLiteral("ISO C before C23 has no 0b literals: binary numbers are then written in "
                       "hexadecimal with their binary digits in a comment"));
    dialect_->addItem(QStringLiteral("ISO C"),
                      toQString(quorvane::cDialectKey(quorvane::CDialect::Iso)));
    dialect_->addItem(QStringLiteral("GNU C, C23, C++"),
                      toQString(quorvane::cDialectKey(quorvane::CDialect::Gnu)));
    grid->addWidget(caption(QStringLiteral("Notation"), this), row, 0);
    grid->addWidget(notation_, row, 1, 1, 2);
    grid->addWidget(dialect_, row, 3, 1, 2);
    ++row;

    auto* displays = new QHBoxLayout;
    displays->setSpacing(6);
    for (const DisplayKind display : kDisplays) {
        static const char* const kCaptions[] = {"Seven-segment", "Fifteen-segment", "Matrix"};
        static const char* const kObjects[] = {"codeIncludeD1", "codeIncludeD2", "codeIncludeMt"};
        auto* box = new QCheckBox(QString::fromLatin1(kCaptions[slot(display)]), this);
        box->setObjectName(QString::fromLatin1(kObjects[slot(display)]));
        box->setAccessibleName(title(display) + QStringLiteral(" in the code"));
        box->setToolTip(QStringLiteral("Write this display's array in the code"));
        included_[slot(display)] = box;
        displays->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, display](bool checked) {
            if (document_) {
                document_->setCodeIncluded(indexOf(display), checked);
            }
        });
    }
    wrap_ = new QCheckBox(QStringLiteral("Wrap arrays at 80 columns"), this);
    wrap_->setObjectName(QStringLiteral("codeWrap"));
    wrap_->setAccessibleName(QStringLiteral("Wrap arrays at 80 columns"));
    wrap_->setToolTip(QStringLiteral("Write long arrays over several lines of at most 80 columns"));
    displays->addStretch(1);
    grid->addWidget(caption(QStringLiteral("Displays"), this), row, 0);
    grid->addLayout(displays, row, 1, 1, 4);
    ++row;
    grid->addWidget(wrap_, row, 1, 1, 4);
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
        // Typed or pasted, a name stops at the longest one the code takes.
        edit->setMaxLength(static_cast<int>(quorvane::kMaxCodeNameLength));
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

    wiring_ = new WiringControls(document_, this, *grid, row);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);

    view_ = new CodeView(this);
    // Without an App instance the view starts light; connectDocument() follows later changes of
    // appearance.
    view_->setDark(App::instance() != nullptr && App::instance()->darkAppearance());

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
    // The stretch stands at position 2 for now; the save button is inserted there below and pushes
    // it to 3, so the three buttons stay together.
    buttons->addStretch(1);

    saveProject_ = new QPushButton(QStringLiteral("Save as project…"), this);
    saveProject_->setObjectName(QStringLiteral("bSaveAsProject"));
    saveProject_->setAccessibleName(QStringLiteral("Save as project"));
    saveProject_->setToolTip(QStringLiteral(
        "Write the three displays with their wirings and sets into a new project file"));
    saveProject_->setAutoDefault(false);
    connect(saveProject_, &QPushButton::clicked, this, &CodePanel::saveAsProject);
    // Beside Copy and Paste: a row of its own would take the code's height.
    buttons->insertWidget(2, saveProject_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(3);
    column->addLayout(grid);
    column->addWidget(view_, 1);
    column->addLayout(buttons);

    connect(choices_, &CodeChoices::languageChosen, this, &CodePanel::languageChosen);
    connect(notation_, &QComboBox::activated, this, [this](int index) {
        if (document_) {
            // Two empties fold into one here: a key that is not recognised and a key that stands
            // for no notation of its own both pass nullopt.
            document_->setCodeNotation(
                quorvane::codeNotationFromKey(notation_->itemData(index).toString().toStdString())
                    .value_or(std::nullopt));
        }
    });
    connect(dialect_, &QComboBox::activated, this, [this](int index) {
        if (document_) {
            document_->setCDialect(
                quorvane::cDialectFromKey(dialect_->itemData(index).toString().toStdString())
                    .value_or(quorvane::CDialect::Iso));
        }
    });
    connect(wrap_, &QCheckBox::toggled, this, [this](bool checked) {
        if (document_) {
            document_->setCodeWrapped(checked);
        }
    });
}

void CodePanel::connectDocument() {
    if (document_) {
        // The text is rebuilt for a changed pattern only while patterns are exported, and for a
        // changed set below only while sets are; the other kind is not in the code.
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
            // The choices come first, so the view has the language before it gets the text written
            // in it.
            showChoices();
            updateCode();
        };
        connect(document_, &Document::codeSettingsChanged, this, showAll);
        connect(document_, &Document::wiringChanged, this, showAll);
    }
    if (App* app = App::instance()) {
        connect(app, &App::appearanceChanged, this, [this](bool dark) { view_->setDark(dark); });
    }
    // Paste code takes the focus from the display it is meant for; remember which one it was.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // From a digit display straight to the button, old is that display and is remembered. By
        // way of a name field, old is the field and the cast gives null, so a display visited
        // earlier does not count.
        if (now == paste_) {
            focusBeforePaste_ = qobject_cast<DisplayView*>(old) != nullptr ? old : nullptr;
        } else if (now != nullptr) {
            // Focus on another widget makes the memory stale. A null now, when no widget has the
            // focus, leaves it as it is.
            focusBeforePaste_ = nullptr;
        }
    });
}

// Sets the controls from the document without writing back. The blockers matter most for the check
// boxes, whose toggled signal also follows setChecked(): without them, showing the sheet would
// call the document's setters, and those could lead here again. The set of the first digit decides
// for the whole panel whether sets can be exported.
void CodePanel::showChoices() {
    const quorvane::CodeSheet shown = sheet();
    {
        const QSignalBlocker quiet(notation_);
        notation_->setCurrentIndex(notation_->findData(toQString(
            quorvane::codeNotationKey(document_ ? document_->codeNotation() : std::nullopt))));
    }
    {
        const QSignalBlocker quiet(dialect_);
        dialect_->setCurrentIndex(
            dialect_->findData(toQString(quorvane::cDialectKey(shown.style.cDialect))));
    }
    // Only C without Arduino's B literals needs the choice.
    dialect_->setEnabled(shown.style.language == quorvane::CodeLanguage::C);
    {
        const QSignalBlocker quiet(wrap_);
        // The sheet keeps wrapping as a width, so a width of 80 ticks the box and 0 clears it.
        wrap_->setChecked(shown.style.lineWidth > 0);
    }
    for (const DisplayKind display : kDisplays) {
        const QSignalBlocker quiet(included_[slot(display)]);
        const Document::Display* shownDisplay =
            document_ ? document_->display(indexOf(display)) : nullptr;
        // A display that the document cannot give, or a missing document, shows as included.
        included_[slot(display)]->setChecked(shownDisplay == nullptr || shownDisplay->inCode);
    }
    // Sets can be written only while the document has them.
    choices_->show(document_ && document_->set(Document::kDigit1) != nullptr);
    // The fields keep what the user typed; the default name shows where none is given.
    for (const DisplayKind display : kDisplays) {
        names_[slot(display)]->setPlaceholderText(
            toQString(quorvane::defaultSheetName(shown, quorvane::descriptionOf(display))));
        // The typed text has not changed, but the language or another array's name may have, and
        // either can turn it into a problem or clear one.
        showNameProblem(display);
    }
    // This cannot be left to updateCode(), which returns early when the text is the same and would
    // then miss a change of language.
    view_->setLanguage(shown.style.language);
}

// Writes the line under a name field from what is typed, without touching the document. An empty
// field has no problem, since the default name is used. Otherwise the rules of the language come
// first, and only a name that passes them is compared with the other arrays' names.
void CodePanel::showNameProblem(DisplayKind display) {
    const std::size_t k = slot(display);
    const QString typed = names_[k]->text().trimmed();
    const quorvane::CodeSheet shown = sheet();
    const quorvane::CodeLanguage language = shown.style.language;
    // The other arrays' names as the code writes them, this one as typed.
    std::array<std::string, 3> names = quorvane::sheetNames(shown);
    names[k] = typed.toStdString();
    QString problem;
    if (!typed.isEmpty() && !quorvane::isValidCodeName(language, typed.toStdString())) {
        problem = QString::fromStdString(quorvane::nameProblem(language, typed.toStdString()));
    } else if (!typed.isEmpty()) {
        problem = QString::fromStdString(quorvane::nameClash(language, names, k));
    }
    if (!problem.isEmpty()) {
        const QString used =
            QString::fromStdString(quorvane::sheetName(shown, quorvane::descriptionOf(display)));
        // The wording tells whether the document holds the typed name. A valid name that clashes
        // reads "keeps" while it is typed, as the stored name is another; once nameFinished() has
        // stored it, the two are equal and the line reads "uses".
        problem += typed == QString::fromStdString(shown.names[k])
                       ? QStringLiteral(" The code uses %1.").arg(quoted(used))
                       : QStringLiteral(" The code keeps %1.").arg(quoted(used));
    }
    showProblem(nameProblems_[k], problem);
    // The screen reader hears the problem with the field (the description changes with it)
    // and finds it on the line under it.
    if (names_[k]->accessibleDescription() != problem) {
        // Changed only when the text differs, so typing on under the same problem does not
        // announce it again.
        names_[k]->setAccessibleDescription(problem);
        nameProblems_[k]->setAccessibleDescription(problem);
    }
}

// Hands a finished name to the document if it is empty, which asks for the default, or valid in
// the current language. A refused one changes nothing there and stays in the field. A clash does
// not stop the name: showNameProblem() reports it and tells which name the code uses.
void CodePanel::nameFinished(DisplayKind display, const QString& text) {
    const std::string name = text.trimmed().toStdString();
    if (document_ && (name.empty() || quorvane::isValidCodeName(sheet().style.language, name))) {
        document_->setCodeName(indexOf(display), name);
    }
    showNameProblem(display);
}

void CodePanel::languageChosen() {
    // A typed name that this language accepts is taken now; one it refuses stays in its
    // field, with a word on the name the code uses instead.
    for (const DisplayKind display : kDisplays) {
        nameFinished(display, names_[slot(display)]->text());
    }
}

quorvane::CodeExport CodePanel::exported() const {
    return document_ ? document_->codeExport() : quorvane::CodeExport::Patterns;
}

// Compares the new text with the one shown, so signals that do not alter the code neither reset
// the view nor send codeChanged(). A missing document gives empty code.
void CodePanel::updateCode() {
    QString code = document_ ? QString::fromStdString(document_->chosenCode()) : QString();
    if (code == code_) {
        return;
    }
    // code_ and the view are renewed before the signal, so a receiver that calls code() gets the
    // new text.
    code_ = std::move(code);
    view_->setCode(code_);
    emit codeChanged();
}

void CodePanel::copyCode() {
    if (code_.isEmpty()) {
        // Nothing to copy: the clipboard keeps what it holds.
        const bool anyChosen = std::any_of(included_.begin(), included_.end(),
                                           [](const QCheckBox* box) { return box->isChecked(); });
        // The ticked boxes decide which reason is given; the empty text alone does not tell the
        // two cases apart.
        status(anyChosen ? QStringLiteral("No code to copy: the chosen displays' sets are empty.")
                         : QStringLiteral("No code to copy: choose a display for the code."));
        return;
    }
    QGuiApplication::clipboard()->setText(code_);
    status(kCopiedMessage);
}

void CodePanel::status(const QString& text) {
    if (host_) {
        host_->showStatus(text);
    }
}

// Finds the digit a paste should go to by focus. Clicking the button can move the focus, so the
// remembered widget counts as well; when pasteCode() is called while a digit display has the
// focus, hasFocus() answers directly. With the focus on the matrix the result is nullopt, and the
// paster decides by the content.
std::optional<DisplayKind> CodePanel::focusedDigit() const {
    if (host_) {
        for (const DisplayKind digit : kDigits) {
            QWidget* view = host_->displayView(indexOf(digit));
            // The null test also keeps a missing view from matching an empty focusBeforePaste_.
            if (view != nullptr && (view->hasFocus() || view == focusBeforePaste_)) {
                return digit;
            }
        }
    }
    return std::nullopt;
}

void CodePanel::pasteCode() {
    const ClipboardText read = clipboardText();
    // An empty text has two causes: a reading problem, which is reported in its own words, or a
    // clipboard without text.
    if (read.text.isEmpty()) {
        status(read.problem.isEmpty() ? kNoTextMessage : read.problem);
        return;
    }
    paster_->paste(read.text, focusedDigit());
}

void CodePanel::setDigitQuestion(DigitQuestion question) {
    paster_->setDigitQuestion(std::move(question));
}

void CodePanel::setSetQuestion(SetQuestion question) {
    paster_->setSetQuestion(std::move(question));
}

void CodePanel::setProjectFileQuestion(ProjectFileQuestion question) {
    askProjectFile_ = std::move(question);
}

void CodePanel::saveAsProject() {
    if (!document_) {
        return;
    }
    const QString suggestion =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QStringLiteral("displays.quorvane"));
    // The dialog runs its own event loop, so the document can go while it is open; this is why it
    // is tested again below.
    QString path = askProjectFile_
                       ? askProjectFile_(suggestion)
                       : QFileDialog::getSaveFileName(
                             this, QStringLiteral("Save as project"), suggestion,
                             QStringLiteral("Quorvane projects (*.quorvane);;All files (*)"));
    if (path.isEmpty() || !document_) {
        return;
    }
    // Adds the extension only where there is none: "displays" becomes "displays.quorvane", while
    // "displays.txt" stays.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".quorvane");
    }
    // An empty string is the sign of success; anything else is the reason, which goes to the user.
    if (const QString problem = quorvane::writeProjectFile(path, *document_); !problem.isEmpty()) {
        status(QStringLiteral("The project was not saved: %1").arg(problem));
        return;
    }
    status(QStringLiteral("Saved the three displays as %1.").arg(QFileInfo(path).fileName()));
}
