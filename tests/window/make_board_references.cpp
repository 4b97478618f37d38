// Writes the board's reference pictures: make_board_references <folder>. Run it only when the
// board's drawing is meant to change, and look at the pictures before committing them.
#include <QDir>

#include <cstdio>

#include "app.h"
#include "board_reference.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_board_references <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists()) {
        std::fprintf(stderr, "no folder %s\n", argv[1]);
        return 1;
    }
    int qtArgc = 1;
    App app(qtArgc, argv);
    for (const bool dark : {false, true}) {
        const BoardAppearance appearance = boardAppearance(app, dark);
        for (const int ratio : {1, 2}) {
            const QString path = folder.filePath(referenceFileName(dark, ratio));
            if (!paintReferenceBoard(appearance, ratio).save(path, "PNG")) {
                std::fprintf(stderr, "could not write %s\n", qPrintable(path));
                return 1;
            }
            std::printf("%s\n", qPrintable(path));
        }
    }
    return 0;
}
