#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// An installed font found by family name, or `error` saying there is none.
struct InstalledFont {
    std::string path;
    int faceIndex = 0;
    std::string family;  // as the font names itself
    std::string error;
};

// The installed font of family `name` through fontconfig. `name` may carry fontconfig's
// style suffix ("DejaVu Sans:bold"). fontconfig answers every question with its nearest font;
// one of another family is refused, naming the nearest, instead of being taken silently.
InstalledFont findInstalledFont(std::string_view name);

}  // namespace quorvane
