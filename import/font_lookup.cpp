#include "font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace quorvane {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

std::string text(const FcChar8* s) {
    return s != nullptr ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

InstalledFont findInstalledFont(std::string_view name) {
    InstalledFont found;
    const std::string request(name);
    if (request.find_first_not_of(" \t") == std::string::npos) {
        found.error = "No font family was given.";
        return found;
    }
    // Loaded once per process; fontconfig keeps it for the next question.
    static FcConfig* const config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        found.error = "The list of installed fonts cannot be read (fontconfig failed to start).";
        return found;
    }
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(request.c_str())));
    FcChar8* wanted = nullptr;
    if (!pattern || FcPatternGetString(pattern.get(), FC_FAMILY, 0, &wanted) != FcResultMatch) {
        found.error = "“" + request + "” is not a font family name.";
        return found;
    }
    const std::string wantedFamily = text(wanted);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const PatternPtr match(FcFontMatch(config, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        found.error = "No installed font is called “" + wantedFamily + "”.";
        return found;
    }
    // A font can name its family in several languages; any of them counts.
    FcChar8* family = nullptr;
    std::string nearest;
    for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        if (i == 0) {
            nearest = text(family);
        }
        if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(wantedFamily.c_str())) ==
            0) {
            found.family = text(family);
        }
    }
    if (found.family.empty()) {
        found.error = "No installed font is called “" + wantedFamily + "” (the nearest is “" +
                      nearest + "”).";
        return found;
    }
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch) {
        found.faceIndex = index;
    }
    found.path = text(file);
    return found;
}

}  // namespace quorvane
