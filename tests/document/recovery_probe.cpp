// Edits a project with a recovery folder (the first argument), says "kept" once the recovery
// copy is written and then waits to be killed: a program that dies with unsaved work.
#include <QCoreApplication>
#include <QString>

#include <cstdio>

#include "document.h"
#include "project_session.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: recovery_probe FOLDER\n", stderr);
        return 2;
    }
    ProjectSession session(QString::fromLocal8Bit(argv[1]));
    session.document()->addModule(*quorvane::ModuleDescription::dotMatrix("strip", 32, 8).module);
    session.document()->setElement(0, 31, true);
    session.writeRecoveryCopy();
    if (session.recoveryCopyPath().isEmpty()) {
        std::fputs("no recovery copy\n", stderr);
        return 1;
    }
    std::puts("kept");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
