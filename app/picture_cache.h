#pragma once

class QImage;

// The About box's picture "sevensegred48.png" from the application's resources. It is
// decoded the first time it is asked for; every later call returns the same shared image.
const QImage& sevensegred48Picture();

// How many times the picture file has been decoded in this run (1 after first use).
int pictureDecodeCount();

// Registers the shell's compiled-in resources (":/sevensegred48.png"); safe to call again.
void initShellResources();
