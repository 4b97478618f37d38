#pragma once

#include <QDialog>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "module_choices.h"
#include "module_description.h"

class ChainEditor;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

// The form of a new module: its kind, name and size, and the options of the kind (the clock
// colon; chained 8 x 8 modules with the chain's order and each module's rotation and mirror;
// the cells' cursor row). "Add" is offered only while the form describes a module; what is
// wrong shows under the form.
class AddModuleDialog : public QDialog {
    Q_OBJECT

  public:
    // `taken`: the names the document's modules have, so that the suggested name is free.
    explicit AddModuleDialog(std::vector<std::string> taken, QWidget* parent = nullptr);

    // The module the form describes now; nothing while it describes none or its name is taken.
    std::optional<quorvane::ModuleDescription> module() const;
    quorvane::ModuleForm form() const;

    // Chooses a kind by its place in the list (moduleChoices()).
    void chooseKind(int index);

  private:
    void buildForm();
    void kindChosen();
    void showOptions();
    void fitForm();
    QString suggestedName() const;
    // The sentence for a name another module has, empty for a free one.
    QString takenProblem(const std::string& name) const;

    std::vector<std::string> taken_;
    QString suggested_;
    QWidget* page_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QFormLayout* form_ = nullptr;
    QComboBox* kind_ = nullptr;
    QLineEdit* name_ = nullptr;
    QSpinBox* digits_ = nullptr;
    QCheckBox* colon_ = nullptr;
    QSpinBox* columns_ = nullptr;
    QSpinBox* rows_ = nullptr;
    QCheckBox* chained_ = nullptr;
    ChainEditor* chain_ = nullptr;
    QSpinBox* cells_ = nullptr;
    QCheckBox* cursorRowDark_ = nullptr;
    QLabel* problem_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};
