// A tiny X client that proves the harness without the real program: a 300 x 200 window titled
// "E2E Stand-in". A press on its empty area paints the square at (150,100)-(190,140) red, or
// blue while Shift is held (the live keyboard state); "Copy" puts "copied" on the clipboard;
// Return in the field puts "typed:" and the field's text on the clipboard and the label shows
// the clipboard's text after "Paste".
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

class StandIn : public QWidget {
  public:
    StandIn() {
        setWindowTitle(QStringLiteral("E2E Stand-in"));
        setFixedSize(300, 200);
        auto* copy = new QPushButton(QStringLiteral("Copy"), this);
        copy->setGeometry(20, 20, 100, 30);
        connect(copy, &QPushButton::clicked, this,
                [] { QGuiApplication::clipboard()->setText(QStringLiteral("copied")); });
        auto* paste = new QPushButton(QStringLiteral("Paste"), this);
        paste->setGeometry(20, 60, 100, 30);
        auto* label = new QLabel(QStringLiteral("nothing pasted"), this);
        label->setGeometry(130, 60, 160, 30);
        connect(paste, &QPushButton::clicked, this,
                [label] { label->setText(QGuiApplication::clipboard()->text()); });
        auto* field = new QLineEdit(this);
        field->setGeometry(20, 150, 100, 24);
        connect(field, &QLineEdit::returnPressed, this, [field] {
            QGuiApplication::clipboard()->setText(QStringLiteral("typed:") + field->text());
        });
    }

  protected:
    void mousePressEvent(QMouseEvent*) override {
        colour_ =
            QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier ? Qt::blue : Qt::red;
        update();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(150, 100, 40, 40, colour_);
    }

  private:
    QColor colour_{0xDB, 0xDB, 0xDB};
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    StandIn window;
    window.show();
    return app.exec();
}
