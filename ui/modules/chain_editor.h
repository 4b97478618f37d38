#pragma once

#include <QWidget>

#include <optional>
#include <vector>

#include "matrix_chain.h"

class QCheckBox;
class QComboBox;
class QTableWidget;

// The order and mounting of a chain of 8 x 8 modules: where the first module sits, how the
// rows of modules follow each other, and each module's rotation and mirror (one row of a table
// per module in chain order, with a rotation and a mirror for all of them at once).
class ChainEditor : public QWidget {
    Q_OBJECT

  public:
    explicit ChainEditor(QWidget* parent = nullptr);

    // A chain of this size (multiples of 8): the table gets a row per module, the mountings
    // already chosen kept in chain order.
    void setSize(int columns, int rows);
    // Shows `chain` (its size, order and mountings) without announcing a change.
    void showChain(const quorvane::MatrixChain& chain);
    // The chain shown; nothing for a size that is no chain.
    std::optional<quorvane::MatrixChain> chain() const;

  signals:
    // The user changed the order or a mounting.
    void changed();

  private:
    void rebuild(const std::vector<quorvane::ChainedModule>& mounting);
    std::vector<quorvane::ChainedModule> mounting() const;

    int columns_ = 8;
    int rows_ = 8;
    QComboBox* start_ = nullptr;
    QComboBox* rowOrder_ = nullptr;
    QComboBox* allRotation_ = nullptr;
    QCheckBox* allMirrored_ = nullptr;
    QTableWidget* modules_ = nullptr;
};
