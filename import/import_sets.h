#pragma once

#include "display_description.h"
#include "font_import.h"
#include "image_import.h"
#include "imported_set.h"

namespace quorvane {

// What a font import made as a set of `desc`, its glyphs drawn on `cell` (see glyphGrid) and
// named by their characters. The program's dialogs and its command line both take imports
// through these, so that the same inputs give the same set.
ImportedSet glyphSet(const FontImportResult& imported, const DisplayDescription& cell,
                     const DisplayDescription& desc);

// What a picture import made as a set of `desc` (the grid it was drawn on): its frames named
// "frame 1", "frame 2", ..., each with its animation delay.
ImportedSet frameSet(const ImageImportResult& imported, const DisplayDescription& desc);

}  // namespace quorvane
