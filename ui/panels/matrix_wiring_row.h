#pragma once

#include <QObject>
#include <QString>

#include "wiring.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QWidget;

// The wiring of a grid as a row of a form: rows or columns, the side of the most significant
// bit, the order of the values and active-low, the captions following the lines. It shows a
// wiring and says which one the user chose; whoever owns it puts the choice in the document.
class MatrixWiringRow : public QObject {
    Q_OBJECT

  public:
    // Accessible names begin with `title` ("Matrix values") or are plain ("Values") for an
    // empty one; object names are "matrixLines" ... with `objectSuffix` after them. Children
    // of `parent`, which owns this too.
    MatrixWiringRow(QWidget* parent, const QString& title, const QString& objectSuffix,
                    const QString& orderTip);

    void addTo(QGridLayout& grid, int row, const QString& caption);
    void show(const quorvane::MatrixWiring& wiring);
    void setVisible(bool visible);

  signals:
    void wiringChosen(const quorvane::MatrixWiring& wiring);

  private:
    void showCaptions();
    void chosen();

    QLabel* caption_ = nullptr;
    QComboBox* lines_ = nullptr;
    QComboBox* msb_ = nullptr;
    QComboBox* order_ = nullptr;
    QCheckBox* activeLow_ = nullptr;
};
