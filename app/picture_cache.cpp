#include "picture_cache.h"

#include <QImage>

#include <optional>

// The resources live in a static library; this pulls them into the program that links it.
void initShellResources() {
    Q_INIT_RESOURCE(quorvane);
}

namespace {
int decodes = 0;
}

const QImage& sevensegred48Picture() {
    // An image, not a pixmap: it needs no GUI application and may outlive one in tests.
    static const QImage picture = [] {
        initShellResources();
        ++decodes;
        return QImage(QStringLiteral(":/sevensegred48.png"));
    }();
    return picture;
}

int pictureDecodeCount() {
    return decodes;
}
