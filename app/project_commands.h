#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

#include "code_text.h"
#include "document.h"

// The commands that work on a project file without a display or the preferences:
//   quorvane export PROJECT [--module NAME]... [--language LANG] [--output FILE]
//   quorvane check PROJECT --output FILE [--module NAME]... [--language LANG]
//   quorvane list PROJECT
// Exit status 0 on success, 1 for a project that cannot be read or used (and for check, a
// FILE that differs), 2 for a command line that cannot be understood.

struct ProjectCommandResult {
    int exitStatus = 0;
    QByteArray output;  // for standard output
    QString error;      // for standard error, warnings included
};

// The result of the command that `arguments` (the program's name first) names, or nothing
// when the first argument names none of them.
std::optional<ProjectCommandResult> runProjectCommand(const QStringList& arguments);

// Shared by the commands: the usage error of `command` (exit status 2) with the hint to its
// --help, the language of a --language word (c, cpp, arduino, python, micropython, rust,
// asm), and whether two paths name one existing file.
ProjectCommandResult commandUsageError(const QString& program, const QString& command,
                                       const QString& problem);
std::optional<quorvane::CodeLanguage> codeLanguageFromWord(const QString& word);
bool isSameFile(const QString& a, const QString& b);

// The lines that the program's --help gives about the commands.
QString projectCommandsHelp();

// One module's part of the document's code (Document::code of its export choice): the parts
// joined by line breaks are that code.
struct ModuleCode {
    QString module;
    std::string code;
};
std::vector<ModuleCode> moduleCodes(const Document& document);
