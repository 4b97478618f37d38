#pragma once

#include <QString>

// The keys under which the window keeps its settings in the preferences file.
namespace quorvane::keys {

inline const QString kNotation = QStringLiteral("bmFormat");
inline const QString kDigit1 = QStringLiteral("d1Bitmask");
inline const QString kDigit2 = QStringLiteral("d2Bitmask");
inline const QString kMatrix = QStringLiteral("mtBitmask");
// The object name of the open side panel page, empty when closed.
inline const QString kSidePage = QStringLiteral("sidePage");

}  // namespace quorvane::keys
