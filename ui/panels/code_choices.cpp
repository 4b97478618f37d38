/*
 * Makes three controls for a document's code settings and keeps the two in step. The constructor
 * fills the controls and passes the user's choices on to the document; show() goes the other way
 * and sets the controls from the document's code sheet. The handlers test the document first, so
 * they change nothing once it is gone.
 */
#include "code_choices.h"

#include <QCheckBox>
#include <QComboBox>

#include "code_sheet.h"
#include "document.h"
#include "named_combo_box.h"
#include "utf8_qstring.h"

CodeChoices::CodeChoices(Document* document, QWidget* parent)
    : QObject(parent), document_(document) {
    language_ = new NamedComboBox(parent);
    language_->setObjectName(QStringLiteral("codeLanguage"));
    language_->setAccessibleName(QStringLiteral("Language"));
    language_->setToolTip(QStringLiteral("The language of the code"));
    // The key is stored with the entry, so the handler and show() find a language by key whatever
    // its position.
    for (const quorvane::CodeLanguage language : quorvane::kCodeLanguages) {
        language_->addItem(toQString(quorvane::languageName(language)),
                           toQString(quorvane::languageKey(language)));
    }
    progmem_ = new QCheckBox(QStringLiteral("PROGMEM"), parent);
    progmem_->setObjectName(QStringLiteral("codeProgmem"));
    progmem_->setAccessibleName(QStringLiteral("Use PROGMEM"));
    progmem_->setToolTip(QStringLiteral("Keep the arrays in flash memory (AVR)"));
    export_ = new NamedComboBox(parent);
    export_->setObjectName(QStringLiteral("codeExport"));
    export_->setAccessibleName(QStringLiteral("Code for current patterns or sets"));
    export_->setToolTip(QStringLiteral("Write each display's current pattern, or its whole set"));
    export_->addItem(QStringLiteral("Current patterns"),
                     toQString(quorvane::codeExportKey(quorvane::CodeExport::Patterns)));
    export_->addItem(QStringLiteral("Sets"),
                     toQString(quorvane::codeExportKey(quorvane::CodeExport::Sets)));

    // activated comes from the user's choice and not from setCurrentIndex(), so show() cannot set
    // off languageChosen().
    connect(language_, &QComboBox::activated, this, [this](int index) {
        const auto language =
            quorvane::languageFromKey(language_->itemData(index).toString().toStdString());
        if (!language || !document_ || *language == document_->codeSheet().style.language) {
            return;
        }
        document_->setCodeLanguage(*language);
        emit languageChosen();
    });
    // toggled also follows setChecked(), so without the blocker in show(), displaying the
    // document's value would write it back.
    connect(progmem_, &QCheckBox::toggled, this, [this](bool checked) {
        if (document_) {
            document_->setProgmem(checked);
        }
    });
    connect(export_, &QComboBox::activated, this, [this](int index) {
        if (document_) {
            // The index stands for the order of the two addItem() calls above: 0 is Patterns, 1 is
            // Sets. show() relies on it too.
            document_->setCodeExport(index == 1 ? quorvane::CodeExport::Sets
                                                : quorvane::CodeExport::Patterns);
        }
    });
}

void CodeChoices::show(bool setsAvailable) {
    const quorvane::CodeSheet shown = document_ ? document_->codeSheet() : quorvane::CodeSheet{};
    {
        const QSignalBlocker quiet(language_);
        language_->setCurrentIndex(
            language_->findData(toQString(quorvane::languageKey(shown.style.language))));
    }
    {
        const QSignalBlocker quiet(progmem_);
        progmem_->setChecked(shown.style.progmem);
    }
    // A language without PROGMEM greys the box but leaves its mark as the sheet has it.
    progmem_->setEnabled(quorvane::supportsProgmem(shown.style.language));
    {
        const QSignalBlocker quiet(export_);
        export_->setCurrentIndex(shown.exported == quorvane::CodeExport::Sets ? 1 : 0);
    }
    export_->setEnabled(setsAvailable);
}
