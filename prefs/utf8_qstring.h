#pragma once

#include <QString>

#include <string_view>

// A UTF-8 text of the model as a Qt string; a std::string converts to the view on the way.
inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
