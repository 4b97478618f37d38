#include "import_sets.h"

#include <vector>

namespace quorvane {

ImportedSet glyphSet(const FontImportResult& imported, const DisplayDescription& cell,
                     const DisplayDescription& desc) {
    std::vector<ImportedEntry> entries;
    entries.reserve(imported.entries.size());
    for (const ImportedGlyph& glyph : imported.entries) {
        entries.push_back({glyph.name, glyph.pattern, std::nullopt});
    }
    return importedSet(desc, cell, entries);
}

ImportedSet frameSet(const ImageImportResult& imported, const DisplayDescription& desc) {
    std::vector<ImportedEntry> entries;
    entries.reserve(imported.frames.size());
    for (const ImportedFrame& frame : imported.frames) {
        entries.push_back({frameEntryName(entries.size() + 1), frame.pattern, frame.delayMs});
    }
    return importedSet(desc, desc, entries);
}

}  // namespace quorvane
