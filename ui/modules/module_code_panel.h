#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "module_description.h"

class ChainEditor;
class CodeChoices;
class CodeView;
class Document;
class MatrixWiringRow;
class PanelHost;
class QComboBox;
class QLabel;
class QPushButton;
class SegmentWiringRow;

// The code of a document's modules, live, one array per module in the chosen language, in a
// read-only view with Copy and Paste; above it the code choices and the wiring of the selected
// module: a segment module's bit order, active-low and digit order, a grid's lines, bit and
// value order and active-low; a chain's order and each of its modules' mounting. Paste reads a
// declaration into the selected module, or into its set when it holds several patterns.
class ModuleCodePanel : public QWidget {
    Q_OBJECT

  public:
    // Whether to replace the selected module's set with the pasted entries (by default a
    // message box).
    using SetQuestion = std::function<bool(const QString& question)>;

    // The panel survives the document and the host, and then changes nothing.
    ModuleCodePanel(Document* document, PanelHost* host, QWidget* parent = nullptr);
    ~ModuleCodePanel() override;

    const QString& code() const { return code_; }
    void updateCode();

    // The module whose wiring the panel shows and into which Paste goes; -1 for none.
    int selectedDisplay() const { return selected_; }
    void setSelectedDisplay(int display);

    void copyCode();
    void pasteCode();
    // Pastes `text` as Paste code does with the clipboard's text.
    void pasteText(const QString& text);

    void setSetQuestion(SetQuestion question);

  signals:
    void codeChanged();

  private:
    void buildControls();
    void connectDocument();
    void showChoices();
    void showWiring();
    void status(const QString& text);
    // The selected module's description: the document's, or one made from its display.
    std::optional<quorvane::ModuleDescription> selectedModule() const;

    QPointer<Document> document_;
    QPointer<PanelHost> host_;
    QString code_;
    int selected_ = -1;
    SetQuestion askSet_;

    CodeChoices* choices_ = nullptr;
    QComboBox* notation_ = nullptr;
    QLabel* wiringHeading_ = nullptr;
    QLabel* wiringNote_ = nullptr;
    SegmentWiringRow* segments_ = nullptr;
    MatrixWiringRow* grid_ = nullptr;
    ChainEditor* chain_ = nullptr;
    CodeView* view_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* paste_ = nullptr;
};
