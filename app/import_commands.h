#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

#include "code_text.h"
#include "display_description.h"
#include "document.h"
#include "pattern_set.h"
#include "project_commands.h"

// The commands that turn a font or a picture into code without a display:
//   quorvane font FONT --size N [--range A-B | --chars TEXT] [--cell WxH] [--threshold T]
//                 [--centre] [--language LANG] [--name NAME] [--output FILE] [--project FILE]
//   quorvane image FILE --size WxH [--fit | --fill | --pixel] [--dither] [--threshold T]
//                  [--invert] [--delays] [--language LANG] [--name NAME] [--output FILE]
//                  [--project FILE]
// The code is one array of the imported set, written by the document like any module's.
// Exit status 0 on success, 1 for a font or picture that cannot be used or an output that
// cannot be written, 2 for a command line that cannot be understood.
std::optional<ProjectCommandResult> runImportCommand(const QStringList& arguments);

// The lines that the program's --help gives about the commands.
QString importCommandsHelp();

// The document the commands write: one grid module `id` holding `set` (shown with its first
// entry), its sets exported, in `language`, the array named `codeName` (empty: the id), with
// the frames' delays as a second array when `delays` says so.
std::unique_ptr<Document> importedSetDocument(const QString& id, const quorvane::PatternSet& set,
                                              quorvane::CodeLanguage language,
                                              const std::string& codeName, bool delays = false);
