// Baseline windows for the window benchmarks: an empty 900 x 450 window and one holding the
// main window's 29 controls at the same places as plain Qt widgets without any logic.
#pragma once

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

#include <cstdint>
#include <string_view>

#include "control_table.h"

namespace quorvane::bench {

// Counts its finished paints; a press asks for a redraw like the real window does.
class ProbeWindow : public QWidget {
  public:
    ProbeWindow() {
        setFixedSize(900, 450);
        setWindowTitle(QStringLiteral("Quorvane"));
    }
    std::uint64_t paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
    void mousePressEvent(QMouseEvent*) override { update(); }
};

// The same 29 controls at the same places, plain Qt widgets with no logic.
class PlainControlsWindow : public ProbeWindow {
  public:
    PlainControlsWindow() {
        namespace table = quorvane::controls;
        auto text = [](std::string_view value) {
            return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
        };
        for (const table::Control& row : table::kControls) {
            const QRect at(row.geometry.x, row.geometry.y, row.geometry.width, row.geometry.height);
            QWidget* made = nullptr;
            switch (row.kind) {
                case table::Kind::Button:
                    made = new QPushButton(text(row.caption), this);
                    break;
                case table::Kind::Placeholder:
                case table::Kind::StatusFrame: {
                    auto* frame = new QFrame(this);
                    frame->setFrameShape(QFrame::Box);
                    made = frame;
                    break;
                }
                case table::Kind::Field:
                    made = new QLineEdit(this);
                    break;
                case table::Kind::Label:
                    made = new QLabel(text(row.caption), this);
                    break;
                case table::Kind::TextArea:
                    made = new QTextEdit(this);
                    break;
                case table::Kind::RadioGroup: {
                    made = new QWidget(this);
                    auto* line = new QHBoxLayout(made);
                    line->setContentsMargins(0, 0, 0, 0);
                    auto* buttons = new QButtonGroup(made);
                    for (const char* caption : {"Bin", "Hex", "Dec"}) {
                        auto* item = new QRadioButton(QString::fromLatin1(caption), made);
                        buttons->addButton(item);
                        line->addWidget(item);
                    }
                    break;
                }
            }
            made->setGeometry(at);
        }
    }
};

}  // namespace quorvane::bench
