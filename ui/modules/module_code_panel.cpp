/*
 * Shows the code generated from a document beside the controls that shape it, and reads pasted
 * code back into the selected module. The controls write to the document and do not change the
 * code themselves; the document's signals then refresh choices, wiring and code. A refused change
 * leads to showWiring(), which puts the controls back to what the document holds. The selected
 * display decides which wiring is shown and where a paste goes, while the code comes from the
 * document's export setting. Pasted patterns go in at once, pasted sets after a question.
 */
#include "module_code_panel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include <variant>

#include "app.h"
#include "chain_editor.h"
#include "code_choices.h"
#include "code_paste.h"
#include "code_view.h"
#include "document.h"
#include "matrix_wiring_row.h"
#include "module_paste.h"
#include "named_combo_box.h"
#include "panel_form.h"
#include "panel_host.h"
#include "segment_wiring_row.h"

namespace {

using namespace panel_form;

// Cancel is the default, so pressing Enter by habit does not replace anything, and closing the box
// counts as no.
bool askWithMessageBox(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Paste code"), question,
                    QMessageBox::NoButton, parent);
    QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == replace;
}

// The combo box lists these in this order. Each entry carries its enum value as data, so the order
// can change without touching the lookups.
const std::pair<quorvane::Notation, QString> kNotations[] = {
    {quorvane::Notation::Hex, QStringLiteral("Hexadecimal")},
    {quorvane::Notation::Bin, QStringLiteral("Binary")},
    {quorvane::Notation::Dec, QStringLiteral("Decimal")},
};

QString entriesText(std::size_t count) {
    return count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
}

}  // namespace

ModuleCodePanel::ModuleCodePanel(Document* document, PanelHost* host, QWidget* parent)
    : QWidget(parent), document_(document), host_(host) {
    setObjectName(QStringLiteral("moduleCodePanel"));
    // The default question; setSetQuestion() can put another in its place.
    askSet_ = [this](const QString& question) { return askWithMessageBox(this, question); };
    // The controls come first, since the handlers and the three refreshes below use them.
    buildControls();
    connectDocument();
    showChoices();
    showWiring();
    updateCode();
}

ModuleCodePanel::~ModuleCodePanel() = default;

void ModuleCodePanel::buildControls() {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int row = 0;

    // Its widgets are placed one by one in this panel's grid, so they line up with the notation
    // box below.
    choices_ = new CodeChoices(document_, this);
    grid->addWidget(caption(QStringLiteral("Language"), this), row, 0);
    grid->addWidget(choices_->language(), row, 1, 1, 2);
    grid->addWidget(choices_->progmem(), row, 3, 1, 2);
    ++row;
    grid->addWidget(caption(QStringLiteral("Code for"), this), row, 0);
    grid->addWidget(choices_->exportChoice(), row, 1, 1, 2);
    notation_ = new NamedComboBox(this);
    notation_->setObjectName(QStringLiteral("codeNotation"));
    notation_->setAccessibleName(QStringLiteral("Notation"));
    notation_->setToolTip(QStringLiteral("How the numbers are written"));
    for (const auto& [notation, text] : kNotations) {
        notation_->addItem(text, static_cast<int>(notation));
    }
    grid->addWidget(notation_, row, 3, 1, 2);
    // This signal comes from a choice by the user, not from setCurrentIndex(), so showing the
    // document's notation does not write it back.
    connect(notation_, &QComboBox::activated, this, [this] {
        if (document_) {
            document_->setNotation(
                static_cast<quorvane::Notation>(notation_->currentData().toInt()));
        }
    });
    ++row;

    wiringHeading_ = heading(QStringLiteral("Wiring"), this);
    wiringHeading_->setObjectName(QStringLiteral("moduleWiringHeading"));
    grid->addWidget(wiringHeading_, row, 0, 1, 5);
    ++row;
    wiringNote_ = new QLabel(this);
    wiringNote_->setObjectName(QStringLiteral("moduleWiringNote"));
    wiringNote_->setWordWrap(true);
    grid->addWidget(wiringNote_, row, 0, 1, 5);
    ++row;
    segments_ = new SegmentWiringRow(this, QString(), QStringLiteral("Module"), true);
    segments_->addTo(*grid, row, QStringLiteral("Segments"));
    grid_ = new MatrixWiringRow(this, QString(), QStringLiteral("Module"),
                                QStringLiteral("The order of the values"));
    grid_->addTo(*grid, row, QStringLiteral("Grid"));
    ++row;
    chain_ = new ChainEditor(this);
    grid->addWidget(chain_, row, 0, 1, 5);
    ++row;
    // The chain's order is the order of the modules' bytes in the output.
    connect(chain_, &ChainEditor::changed, this, [this] {
        const std::optional<quorvane::ModuleDescription> module = selectedModule();
        const std::optional<quorvane::MatrixChain> chain = chain_->chain();
        // While the editor has no chain to offer, or no module is selected, the document stays as
        // it is.
        if (!document_ || !module || !chain) {
            return;
        }
        // The module is built anew from its own name and the edited chain, as the chain is part of
        // the description.
        const quorvane::ModuleResult changed =
            quorvane::ModuleDescription::chainedMatrix(module->name(), *chain);
        // The result is read only after it is known to hold a module. If either step fails, the
        // editor is set back to the document's chain.
        if (!changed || !document_->setModule(selected_, *changed.module)) {
            showWiring();
        }
    });
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    // One path for both wiring rows: either kind converts to the document's wiring type. The
    // lambda is copied into the connections, as the local one ends with this method.
    auto setWiring = [this](const quorvane::DisplayWiring& wiring) {
        if (document_ && !document_->setWiring(selected_, wiring)) {
            showWiring();
        }
    };
    connect(segments_, &SegmentWiringRow::wiringChosen, this,
            [setWiring](const quorvane::SegmentWiring& wiring) { setWiring(wiring); });
    connect(grid_, &MatrixWiringRow::wiringChosen, this,
            [setWiring](const quorvane::MatrixWiring& wiring) { setWiring(wiring); });

    view_ = new CodeView(this);
    // The application object may be missing; the light appearance is used then.
    view_->setDark(App::instance() != nullptr && App::instance()->darkAppearance());
    copy_ = new QPushButton(QStringLiteral("Copy code"), this);
    copy_->setObjectName(QStringLiteral("bCopyModuleCode"));
    copy_->setAccessibleName(QStringLiteral("Copy code"));
    copy_->setToolTip(QStringLiteral("Copy the code to the clipboard"));
    // Without this, Enter in a dialog around the panel could press the button.
    copy_->setAutoDefault(false);
    paste_ = new QPushButton(QStringLiteral("Paste code"), this);
    paste_->setObjectName(QStringLiteral("bPasteModuleCode"));
    paste_->setAccessibleName(QStringLiteral("Paste code"));
    paste_->setToolTip(QStringLiteral(
        "Read the values of a declaration on the clipboard into the selected module or its set"));
    paste_->setAutoDefault(false);
    connect(copy_, &QPushButton::clicked, this, &ModuleCodePanel::copyCode);
    connect(paste_, &QPushButton::clicked, this, &ModuleCodePanel::pasteCode);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy_);
    buttons->addWidget(paste_);
    buttons->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    column->addLayout(grid);
    // The code view takes the spare height; the controls and buttons keep theirs.
    column->addWidget(view_, 1);
    column->addLayout(buttons);
}

void ModuleCodePanel::connectDocument() {
    if (document_) {
        connect(document_, &Document::patternChanged, this, [this] {
            // Patterns change with each element pressed, and they show only in this export; for
            // the others the code need not be built again.
            if (document_->codeExport() == quorvane::CodeExport::Patterns) {
                updateCode();
            }
        });
        // A set that appears or goes away can change which exports are on offer, so the choices
        // are refreshed with the code.
        connect(document_, &Document::setChanged, this, [this] {
            showChoices();
            updateCode();
        });
        connect(document_, &Document::notationChanged, this, [this] {
            showChoices();
            updateCode();
        });
        // Used where a change can touch all three parts. Repeated calls are cheap for the code
        // view, since updateCode() stops when the text is the same.
        auto showAll = [this] {
            showChoices();
            showWiring();
            updateCode();
        };
        connect(document_, &Document::codeSettingsChanged, this, showAll);
        connect(document_, &Document::wiringChanged, this, showAll);
        // Modules that come, go, move or change change the code and may change the wiring.
        connect(document_, &Document::displayInserted, this, showAll);
        connect(document_, &Document::displayRemoved, this, showAll);
        connect(document_, &Document::displayMoved, this, showAll);
        connect(document_, &Document::displayChanged, this, showAll);
    }
    // The code view has colours of its own to switch, so it is told when the appearance changes.
    if (App* app = App::instance()) {
        connect(app, &App::appearanceChanged, this, [this](bool dark) { view_->setDark(dark); });
    }
}

void ModuleCodePanel::showChoices() {
    bool sets = false;
    for (int k = 0; document_ && k < document_->displayCount(); ++k) {
        // One display with a set is enough. Without a document the loop does not run and sets
        // stays false.
        sets = sets || document_->set(k) != nullptr;
    }
    // Sets can be written only while a module has one.
    choices_->show(sets);
    if (document_) {
        // The box is being brought in line with the document, so its signals are held back until
        // the end of this block.
        const QSignalBlocker quiet(notation_);
        notation_->setCurrentIndex(notation_->findData(static_cast<int>(document_->notation())));
        view_->setLanguage(document_->codeSheet().style.language);
    }
}

// Gives the module by value, so callers can keep it while the document changes. Empty when no
// display is selected or no module can be made from it.
std::optional<quorvane::ModuleDescription> ModuleCodePanel::selectedModule() const {
    const Document::Display* shown = document_ ? document_->display(selected_) : nullptr;
    if (shown == nullptr) {
        return std::nullopt;
    }
    // A display with its own module is taken as it is; what follows is for those with a bare
    // description.
    if (shown->module) {
        return shown->module;
    }
    // A display that is no module of its own behaves as the plain module of its description.
    const std::string name = quorvane::moduleNameProblem(shown->id.toStdString()).empty()
                                 ? shown->id.toStdString()
                                 : std::string("module");
    const quorvane::DisplayDescription& desc = shown->desc;
    // A grid becomes a dot matrix of the same columns and rows, anything else a row of digits with
    // the same segments. If the description is refused, the result is empty and callers treat it
    // as no selection.
    const quorvane::ModuleResult made =
        desc.isGrid()
            ? quorvane::ModuleDescription::dotMatrix(name, desc.columns(), desc.rows())
            : quorvane::ModuleDescription::segmentDigits(name, desc.segmentSet(), desc.digits());
    return made.module;
}

// Picks the controls by the kind of wiring the document holds: a segment row, a grid row or the
// chain editor. Controls that do not apply are hidden, and a note explains wiring that follows
// from the module's kind.
void ModuleCodePanel::showWiring() {
    const std::optional<quorvane::ModuleDescription> module = selectedModule();
    const quorvane::DisplayWiring* wiring =
        module && document_ ? document_->wiring(selected_) : nullptr;
    // The wiring holds one kind at a time, so at most one of these two pointers is set.
    const auto* segments =
        wiring != nullptr ? std::get_if<quorvane::SegmentWiring>(wiring) : nullptr;
    const auto* grid = wiring != nullptr ? std::get_if<quorvane::MatrixWiring>(wiring) : nullptr;
    // Chained modules and character cells are wired by what they are: their bytes follow the
    // drivers' registers and the controller's character memory.
    const bool fixed = module && (module->chain() != nullptr ||
                                  module->kind() == quorvane::ModuleKind::CharacterCells);
    segments_->setVisible(segments != nullptr);
    // A chained or character module may hold grid wiring too, but it is not the user's to choose,
    // so the row stays hidden.
    grid_->setVisible(grid != nullptr && !fixed);
    const quorvane::MatrixChain* chain = module ? module->chain() : nullptr;
    chain_->setVisible(chain != nullptr);
    if (chain != nullptr) {
        // Filling the editor here also undoes an edit the document did not take.
        chain_->showChain(*chain);
    }
    if (segments != nullptr) {
        // The row is given the number of digits as well as the wiring, since the wiring alone does
        // not carry the module's size here.
        segments_->show(*segments, module->display().digits());
    }
    if (grid != nullptr) {
        grid_->show(*grid);
    }
    // With nothing selected the heading drops the name and the note asks for a selection, so the
    // area is not left blank.
    if (!module) {
        wiringHeading_->setText(QStringLiteral("Wiring"));
        wiringNote_->setText(QStringLiteral("Select a module to see its wiring."));
    } else {
        wiringHeading_->setText(
            QStringLiteral("Wiring of %1").arg(QString::fromStdString(module->name())));
        if (module->chain() != nullptr) {
            wiringNote_->setText(QStringLiteral(
                "Eight bytes per module, in the order the chain is shifted, each module's digit "
                "registers 1 to 8."));
        } else if (module->kind() == quorvane::ModuleKind::CharacterCells) {
            wiringNote_->setText(QStringLiteral(
                "Eight bytes per character, top row first, the leftmost column in bit 4: the "
                "controller's character memory."));
        } else {
            // Cleared so that the text of a module shown before does not stay.
            wiringNote_->clear();
        }
    }
    // An empty note is hidden, so that it takes no row in the grid.
    wiringNote_->setVisible(!wiringNote_->text().isEmpty());
}

void ModuleCodePanel::setSelectedDisplay(int display) {
    // An index outside the document becomes -1, the value for no selection, which selectedModule()
    // turns into no module.
    selected_ = document_ && document_->hasDisplay(display) ? display : -1;
    // The code is not built again, because it does not depend on the selection.
    showWiring();
}

void ModuleCodePanel::updateCode() {
    QString code =
        document_ ? QString::fromStdString(document_->code(document_->codeExport())) : QString();
    // One change can bring several signals. Comparing the text keeps the view from being filled
    // again and codeChanged from going out for nothing.
    if (code == code_) {
        return;
    }
    code_ = std::move(code);
    view_->setCode(code_);
    emit codeChanged();
}

void ModuleCodePanel::copyCode() {
    // Copies the text last built, which is the one on show.
    QGuiApplication::clipboard()->setText(code_);
    status(QStringLiteral("Code copied to clipboard."));
}

void ModuleCodePanel::pasteCode() {
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    // Images or files on the clipboard carry no text, and the platform may offer no data at all.
    if (offered == nullptr || !offered->hasText()) {
        status(QStringLiteral("The clipboard holds no text."));
        return;
    }
    pasteText(offered->text());
}

// Reads the text against the selected module and its wiring. The outcome is a pattern, a set or a
// reason why nothing fits; each outcome from there on ends in a sentence for the status bar.
void ModuleCodePanel::pasteText(const QString& text) {
    const std::optional<quorvane::ModuleDescription> module = selectedModule();
    if (!module) {
        status(QStringLiteral("Select the module to paste the code into."));
        return;
    }
    // Kept apart from selected_, which can change while the question further down is open.
    const int display = selected_;
    // A module was found, so there is a document here; no null test is needed.
    const quorvane::DisplayWiring* wiring = document_->wiring(display);
    if (wiring == nullptr) {
        return;
    }
    // Tells the reader whether this display has a set that several entries could go into.
    const bool takesSet = document_->set(display) != nullptr;
    const quorvane::ModulePaste read = quorvane::pasteIntoModule(
        quorvane::readPastedCode(text.toStdString()), *module, *wiring, takesSet);
    const QString name = QString::fromStdString(module->name());
    // A pattern is written without a question, and the set of the display is not touched.
    if (read.pattern) {
        document_->setPattern(display, *read.pattern);
        status(QStringLiteral("Pasted the code into %1.").arg(quoted(name)));
        return;
    }
    if (!read.set) {
        // What is left is a text that gave neither a pattern nor a set; the error says why.
        QString reason = QString::fromStdString(read.error);
        // The first letter may be read only if there is one.
        if (!reason.isEmpty()) {
            reason[0] = reason[0].toUpper();
        }
        status(QStringLiteral("Nothing pasted: %1.").arg(reason));
        return;
    }
    // Decides the wording: with 0 entries present nothing is lost and the question just offers to
    // fill the set; with 12 present it names the "12 entries" to be replaced.
    const std::size_t present = document_->set(display)->size();
    const QString found = entriesText(read.set->size());
    const QString question =
        present == 0
            ? QStringLiteral("The pasted code holds %1. Put them into the set of %2?")
                  .arg(found, quoted(name))
            : QStringLiteral("The pasted code holds %1. Replace the %2 of the set of %3 with them?")
                  .arg(found, entriesText(present), quoted(name));
    // The question runs an event loop of its own: the document may be gone after it.
    if (!askSet_ || !askSet_(question) || !document_) {
        // Reached when the answer is no, when no question function is set, and when the document
        // has gone meanwhile. The name was copied before, so it can still be shown.
        status(QStringLiteral("The set of %1 was left as it was.").arg(quoted(name)));
        return;
    }
    // The document can refuse the set; the status then says so instead of reporting a success.
    if (!document_->setSet(display, *read.set)) {
        status(QStringLiteral("The set of %1 could not be replaced.").arg(quoted(name)));
        return;
    }
    status(QStringLiteral("The set of %1 now holds the %2 pasted.").arg(quoted(name), found));
}

// Replaces the message box, for instance with a function that answers without a window. An empty
// function makes each paste of a set count as declined.
void ModuleCodePanel::setSetQuestion(SetQuestion question) {
    askSet_ = std::move(question);
}

void ModuleCodePanel::status(const QString& text) {
    // Without a host the message is dropped; the action itself is not affected.
    if (host_) {
        host_->showStatus(text);
    }
}
