// The board drawn from the generated layouts is the board of the reference pictures in data/,
// pixel for pixel: light and dark, at pixel ratios 1 and 2.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <memory>
#include <optional>

#include "app.h"
#include "appearance.h"
#include "board_reference.h"

#ifndef BOARD_REFERENCE_DIR
#error "BOARD_REFERENCE_DIR must name the folder of the reference pictures"
#endif

TEST(BoardImage, TheBoardIsDrawnAsInTheReferencePictures) {
    int argc = 1;
    char name[] = "window_tests";
    char* argv[] = {name, nullptr};
    auto app = std::make_unique<App>(argc, argv);
    const QDir references(QStringLiteral(BOARD_REFERENCE_DIR));
    for (const bool dark : {false, true}) {
        const BoardAppearance appearance = boardAppearance(*app, dark);
        for (const int ratio : {1, 2}) {
            const QString file = referenceFileName(dark, ratio);
            SCOPED_TRACE(file.toStdString());
            QImage expected(references.filePath(file));
            ASSERT_FALSE(expected.isNull()) << "cannot read the reference picture";
            expected = expected.convertToFormat(QImage::Format_RGB32);
            expected.setDevicePixelRatio(ratio);
            const QImage drawn = paintReferenceBoard(appearance, ratio);
            ASSERT_EQ(drawn.size(), expected.size());
            if (drawn != expected) {
                // Kept beside the test for a look at what changed.
                const QString actual = QDir::current().filePath(QStringLiteral("actual_") + file);
                drawn.save(actual);
                ADD_FAILURE() << "the board differs from the reference; drawn: "
                              << actual.toStdString();
            }
        }
    }
    setDarkAppearanceOverride(std::nullopt);
}
