// Saves two large projects in turn to the file named on the command line until it is killed.
#include <QString>

#include <cstdio>

#include "project_file.h"
#include "project_test_util.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: project_save_probe FILE\n", stderr);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    Document first;
    Document second;
    for (int k = 0; k < 400; ++k) {
        const QString id = QStringLiteral("grid%1").arg(k);
        first.addDisplay(id, *quorvane::DisplayDescription::grid(64, 64));
        second.addDisplay(id, *quorvane::DisplayDescription::grid(64, 64));
        second.fill(k, true);
    }
    for (unsigned round = 0;; ++round) {
        const QString problem = quorvane::writeProjectFile(path, round % 2 == 0 ? first : second);
        if (!problem.isEmpty()) {
            std::fputs(problem.toLocal8Bit().constData(), stderr);
            return 1;
        }
        if (round == 0) {
            std::puts("saved");
            std::fflush(stdout);
        }
    }
}
