#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <optional>

#include "app.h"
#include "build_info.h"
#include "build_moment.h"
#include "close_under_dialog.h"
#include "command_line.h"
#include "import_commands.h"
#include "main_window.h"
#include "module_window.h"
#include "project_commands.h"
#include "termination_signals.h"

int main(int argc, char** argv) {
    // Read before the application object exists: it would need a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // export, check, list, font and image need neither a display nor an application object.
    std::optional<ProjectCommandResult> done = runProjectCommand(arguments);
    if (!done) {
        done = runImportCommand(arguments);
    }
    if (done) {
        std::fwrite(done->output.constData(), 1, static_cast<std::size_t>(done->output.size()),
                    stdout);
        std::fputs(done->error.toLocal8Bit().constData(), stderr);
        if (std::fflush(stdout) != 0 && done->exitStatus == 0) {
            std::fputs("quorvane: could not write to standard output\n", stderr);
            return 1;
        }
        return done->exitStatus;
    }
    const CommandLineRequest request = readCommandLine(arguments);
    if (!request.run) {
        std::fputs(request.output.toLocal8Bit().constData(), stdout);
        std::fputs(request.error.toLocal8Bit().constData(), stderr);
        // A help or version text that did not arrive (a full disk, a closed pipe) is a failure.
        if (std::fflush(stdout) != 0 && request.exitStatus == 0) {
            std::fputs("quorvane: could not write to standard output\n", stderr);
            return 1;
        }
        return request.exitStatus;
    }

    setBuildMoment(programBuildMoment());
    App app(argc, argv);
    // A logout, a shutdown or Ctrl+C closes the window as the user would.
    installTerminationSignals(app);
    // The window manager's close of the window also works while a question is up.
    installCloseUnderDialog(app);
    app.Event_Opening();
    Main::instance();
    // Work left unsaved by a run that crashed or was killed is offered first, then the project
    // named on the command line opens, once the window is up.
    QTimer::singleShot(0, &app, [file = request.projectFile] {
        ModuleWindow::offerRecovery();
        if (!file.isEmpty()) {
            ModuleWindow::openInWindow(file);
        }
    });
    const int status = App::exec();
    // The window deletes itself when closed; one still open when the loop ends goes here.
    Main::destroyInstance();
    return status;
}
