// Memory while a panel of push buttons, a field and radio buttons repaints at a frame rate, as
// it does while frames play: the appearance style against plain Fusion painting the same panel
// and against the same window left idle, all three measured in the same run. Reports the growth
// of the resident set per minute and per thousand frames, and the time of a frame against
// Fusion's.
//
//   style_soak                     three phases of 60 s at 30 frames a second (the manual run)
//   style_soak --seconds 3 --fps 0 --check
//                                  a few seconds as fast as it goes; exit status 1 when the
//                                  appearance style grows beyond the noise of plain Fusion
//
// Runs under QT_QPA_PLATFORM=offscreen unless another platform is asked for.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "appearance_style.h"

namespace {

// Resident set in kB, after handing freed heap back, so that only memory still in use counts.
double residentKb() {
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Every kind of control whose edges the style steers: push buttons (a default one, a checked
// one, a disabled one, one with the keyboard focus), a field and two radio buttons.
class Panel : public QWidget {
  public:
    explicit Panel(QStyle* style) {
        auto* grid = new QGridLayout(this);
        const char* captions[] = {"Play", "Stop", "Add",    "Remove", "Up",    "Down",
                                  "Copy", "Code", "Import", "Export", "Clear", "Close"};
        int i = 0;
        for (const char* caption : captions) {
            auto* button = new QPushButton(QString::fromLatin1(caption), this);
            grid->addWidget(button, i / 4, i % 4);
            buttons_[i++] = button;
        }
        buttons_[0]->setDefault(true);
        buttons_[1]->setCheckable(true);
        buttons_[1]->setChecked(true);
        buttons_[2]->setEnabled(false);
        auto* name = new QLineEdit(QStringLiteral("Frame 1"), this);
        grid->addWidget(name, 3, 0, 1, 2);
        grid->addWidget(new QRadioButton(QStringLiteral("Rows"), this), 3, 2);
        grid->addWidget(new QRadioButton(QStringLiteral("Columns"), this), 3, 3);
        for (QWidget* child : findChildren<QWidget*>())
            child->setStyle(style);
        setStyle(style);
        resize(420, 160);
    }

    QPushButton* focusTarget() const { return buttons_[3]; }

  private:
    QPushButton* buttons_[12] = {};
};

struct Phase {
    const char* name;
    long frames = 0;
    double seconds = 0;
    double startKb = 0;
    double endKb = 0;

    double kbPerMinute() const { return seconds > 0 ? (endKb - startKb) * 60.0 / seconds : 0; }
    double kbPerThousandFrames() const {
        return frames > 0 ? (endKb - startKb) * 1000.0 / static_cast<double>(frames) : 0;
    }
    double msPerFrame() const {
        return frames > 0 ? seconds * 1000.0 / static_cast<double>(frames) : 0;
    }
};

// Runs the event loop for `seconds`, repainting the panel `fps` times a second (as often as
// the loop allows at 0, none at all below 0); the resident set is taken after a warm-up of a
// tenth of the time, so that caches that fill once are not counted as growth.
Phase run(const char* name, Panel& panel, double seconds, double fps) {
    Phase phase{name};
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(fps > 0 ? static_cast<int>(1000.0 / fps) : 0);
    long framesShown = 0;
    QObject::connect(&ticker, &QTimer::timeout, &panel, [&] {
        panel.repaint();
        ++framesShown;
    });
    auto runFor = [&](double s) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(s * 1000.0), &loop, &QEventLoop::quit);
        loop.exec();
    };
    if (fps >= 0)
        ticker.start();
    runFor(seconds / 10.0);
    phase.startKb = residentKb();
    framesShown = 0;
    QElapsedTimer clock;
    clock.start();
    runFor(seconds);
    phase.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    ticker.stop();
    phase.frames = framesShown;
    phase.endKb = residentKb();
    return phase;
}

void print(const Phase& p) {
    std::printf(
        "%-11s %8ld frames %8.1f s  %9.0f -> %9.0f kB  %+9.1f kB/min  %+8.2f kB/1000 "
        "frames  %.3f ms/frame\n",
        p.name, p.frames, p.seconds, p.startKb, p.endKb, p.kbPerMinute(), p.kbPerThousandFrames(),
        p.msPerFrame());
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    double fps = 30;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--fps") == 0 && i + 1 < argc) {
            fps = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--seconds S] [--fps F (0: as fast as it goes)] "
                         "[--check]\n",
                         argv[0]);
            return 2;
        }
    }
    if (seconds <= 0) {
        std::fprintf(stderr, "%s: --seconds must be above 0\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    AppearanceStyle appearance;
    Panel plain(fusion.get());
    Panel ours(&appearance);
    for (Panel* panel : {&plain, &ours}) {
        panel->show();
        panel->activateWindow();
        panel->focusTarget()->setFocus(Qt::TabFocusReason);
    }

    std::printf("%.0f s a phase at %s, after a warm-up of %.1f s\n", seconds,
                fps > 0 ? (std::to_string(static_cast<int>(fps)) + " frames a second").c_str()
                        : "as many frames as the loop allows",
                seconds / 10.0);
    const Phase idle = run("idle", ours, seconds, -1);
    print(idle);
    const Phase base = run("fusion", plain, seconds, fps);
    print(base);
    const Phase mine = run("appearance", ours, seconds, fps);
    print(mine);
    std::printf("growth against the idle window: fusion %+.1f kB/min, appearance %+.1f kB/min\n",
                base.kbPerMinute() - idle.kbPerMinute(), mine.kbPerMinute() - idle.kbPerMinute());
    // At a set frame rate a frame takes the timer's interval; only a run as fast as it goes
    // times the painting.
    if (fps <= 0 && base.msPerFrame() > 0)
        std::printf("time of a frame: appearance / fusion = %.2f\n",
                    mine.msPerFrame() / base.msPerFrame());

    if (check) {
        // A few pages of allocator noise over a few thousand frames; the fault this guards
        // against grew by about 3 MB per thousand frames of this panel.
        constexpr double kNoisePerThousandFrames = 8.0;
        const double excess = mine.kbPerThousandFrames() - base.kbPerThousandFrames();
        if (mine.frames < 1000) {
            std::printf("FAILED: only %ld frames, too few to tell growth from noise\n",
                        mine.frames);
            return 1;
        }
        if (excess > kNoisePerThousandFrames) {
            std::printf(
                "FAILED: the appearance style grows %.2f kB per 1000 frames more than "
                "Fusion (noise: %.1f)\n",
                excess, kNoisePerThousandFrames);
            return 1;
        }
        std::printf("ok: %.2f kB per 1000 frames beyond Fusion, within the noise of %.1f\n", excess,
                    kNoisePerThousandFrames);
    }
    return 0;
}
