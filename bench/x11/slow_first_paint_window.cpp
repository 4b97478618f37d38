// A stand-in for the baseline program whose first frame reaches the screen a second after the
// window is mapped. The harness must not report its start-up before that second: a mapped
// window that nobody has painted yet does not count as painted.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <chrono>
#include <thread>

#include "window_placement.h"

namespace {

class SlowWindow : public QWidget {
  public:
    SlowWindow() { setFixedSize(900, 450); }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!painted_) {
            painted_ = true;
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        QPainter(this).fillRect(rect(), palette().window());
    }

  private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SlowWindow window;
    placeOnPrimaryScreen(&window);
    window.show();
    return QApplication::exec();
}
