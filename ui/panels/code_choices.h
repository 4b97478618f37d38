#pragma once

#include <QObject>
#include <QPointer>

class Document;
class QCheckBox;
class QComboBox;
class QWidget;

// The document's code choices as controls: the language, PROGMEM and whether the code holds
// the current patterns or the sets. Choosing changes the document; show() shows what it holds.
// The owner places the controls in its form.
class CodeChoices : public QObject {
    Q_OBJECT

  public:
    // The controls are children of `parent`, which owns this too.
    CodeChoices(Document* document, QWidget* parent);

    QComboBox* language() const { return language_; }
    QCheckBox* progmem() const { return progmem_; }
    QComboBox* exportChoice() const { return export_; }

    // Shows the document's language, PROGMEM (enabled where the language has it) and export
    // choice; the export choice is enabled only with `setsAvailable`.
    void show(bool setsAvailable);

  signals:
    // After the user chose a language other than the document's and the document took it.
    void languageChosen();

  private:
    QPointer<Document> document_;
    QComboBox* language_ = nullptr;
    QCheckBox* progmem_ = nullptr;
    QComboBox* export_ = nullptr;
};
