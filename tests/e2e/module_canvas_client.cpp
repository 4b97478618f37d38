// The module canvas alone on a real X display, for the end-to-end tests of what the offscreen
// platform fakes: focus, the clipboard, popups and assistive technology. A window "Module
// canvas" shows a 4-digit seven-segment module "clock", an 8 x 8 matrix "matrix" and a 32 x 8
// strip "strip"; once it is shown it prints, one line each, where the tests' elements are
// drawn in the window ("centre <display> <element> <x> <y>"), then "ready", and again
// whenever the canvas scrolls.
#include <QApplication>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

#include "document.h"
#include "module_canvas.h"
#include "module_description.h"
#include "module_view.h"

namespace {

void addModule(Document& document, const quorvane::ModuleResult& made) {
    if (made.module) {
        document.addModule(*made.module);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Document document;
    addModule(document,
              quorvane::ModuleDescription::segmentDigits("clock", quorvane::SegmentSet::Seven, 4));
    addModule(document, quorvane::ModuleDescription::dotMatrix("matrix", 8, 8));
    addModule(document, quorvane::ModuleDescription::dotMatrix("strip", 32, 8));
    ModuleCanvas canvas(&document);
    canvas.setWindowTitle(QStringLiteral("Module canvas"));
    canvas.resize(900, 700);
    canvas.show();
    const auto tell = [&canvas] {
        const std::pair<int, int> elements[] = {{0, 0}, {1, 0}, {1, 2}, {2, 0}, {2, 2 * 32 + 16}};
        for (const auto& [display, element] : elements) {
            const ModuleView* view = canvas.view(display);
            const QPoint at = view->mapTo(&canvas, view->elementCentre(element).toPoint());
            std::printf("centre %d %d %d %d\n", display, element, at.x(), at.y());
        }
        std::printf("ready\n");
        std::fflush(stdout);
    };
    QTimer::singleShot(300, &canvas, tell);
    // Scrolling moves the elements: the new places follow.
    for (const QScrollBar* bar : {canvas.horizontalScrollBar(), canvas.verticalScrollBar()}) {
        QObject::connect(bar, &QScrollBar::valueChanged, &canvas, tell);
    }
    return app.exec();
}
