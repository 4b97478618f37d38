#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

#include "document.h"

// Project files (.quorvane): a document's displays ("modules"), their patterns, wirings, sets
// and array names, and the code settings, as UTF-8 JSON that diffs well in a repository. The
// format is described in docs/project-format.md and docs/project.schema.json.
namespace quorvane {

inline constexpr int kProjectFormatVersion = 1;
// A larger file is refused before it is read: no real project comes near it.
inline constexpr qint64 kMaxProjectFileBytes = 32 * 1024 * 1024;
inline constexpr int kMaxProjectModules = 1024;

// The file's text: stable key order, each value list on one line, no timestamps. The same
// document always gives the same bytes.
QByteArray projectText(const Document& document);

// A document read from a project, or nothing and a sentence that says what is wrong. Keys
// the format does not know are ignored, each with a warning.
struct ProjectLoad {
    std::unique_ptr<Document> document;
    QString error;
    QStringList warnings;
    // The file is of a newer format version than this program reads.
    bool newerFormat = false;
};
ProjectLoad readProjectText(const QByteArray& text);
// As readProjectText; the error and the warnings begin with the file's path. Refuses what is
// not a regular file or is larger than kMaxProjectFileBytes without reading it.
ProjectLoad readProjectFile(const QString& path);

// Writes `bytes` to `path` through a temporary file renamed over it, so that a crash or a
// kill leaves the old file or the new one. Empty on success, else a sentence naming the file.
QString writeFileAtomically(const QString& path, const QByteArray& bytes);
// Writes the document's project; refuses to write over a file of a newer format version.
QString writeProjectFile(const QString& path, const Document& document);

}  // namespace quorvane
