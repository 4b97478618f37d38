#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. Read before any application object exists, so that
// --help, --version and a mistyped option answer without a display.
struct CommandLineRequest {
    // True: start the program. False: write `output` to standard output and `error` to
    // standard error, then exit with `exitStatus`.
    bool run = true;
    int exitStatus = 0;
    QString output;
    QString error;
    // A project file to open in the module window (`quorvane FILE`), as given.
    QString projectFile;
};

// Exit status of a command line that could not be understood.
inline constexpr int kUsageErrorStatus = 2;

// Reads the program's arguments (the program's own name first). Knows -h/--help and
// -v/--version, and accepts the standard Qt options (-platform, -style, ...) that the
// application object takes out later, and one project file to open: a path that ends in
// ".quorvane" or names a file that exists. Anything else is an error: an unknown option or a
// stray argument gives a message that names it and exit status 2. The project commands
// (export, check, list) are read by runProjectCommand before this.
CommandLineRequest readCommandLine(const QStringList& arguments);
