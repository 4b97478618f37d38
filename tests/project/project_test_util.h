#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "code_text.h"
#include "document.h"
#include "pattern.h"
#include "wiring.h"

// A document with the main window's three displays (non-default wirings, sets, names) and
// modules of other descriptions, among them a 64-column grid whose values need all 64 bits.
inline std::unique_ptr<Document> sampleDocument() {
    using namespace quorvane;
    auto document = std::make_unique<Document>();
    document->addWindowDisplays();
    document->restorePattern(Document::kDigit1, "91");
    document->restorePattern(Document::kDigit2, "32767");
    document->restorePattern(Document::kMatrix, "24, 60, 126, 255, 24, 24, 24, 1");
    document->setWiring(Document::kDigit1, SegmentWiring::reversed(SegmentSet::Seven, true));
    document->setWiring(Document::kMatrix,
                        *MatrixWiring::fromText("columns msb-bottom right-to-left active-low"));
    PatternSet digits(DisplayDescription::sevenSegmentDigit());
    digits.add(Pattern::digit1(0x3F), "0");
    digits.add(Pattern::digit1(0x06), "one \"quoted\" \\ name");
    document->setSet(Document::kDigit1, digits);
    PatternSet frames(DisplayDescription::matrix8x8());
    frames.add(Pattern::matrix({1, 2, 4, 8, 16, 32, 64, 128}), "diagonal");
    document->setSet(Document::kMatrix, frames);
    document->setCodeName(Document::kDigit1, "digit_one");

    const int clock =
        *document->addDisplay("clock", *DisplayDescription::segments(SegmentSet::Seven, 4)).index;
    document->restorePattern(clock, "6, 91, 79, 102");
    document->setCodeName(clock, "clock_digits");
    const int wide = *document->addDisplay("wide", *DisplayDescription::grid(64, 3)).index;
    document->restorePattern(wide, "18446744073709551615, 9223372036854775809, 0");
    const int tall = *document->addDisplay("tall", *DisplayDescription::grid(5, 7)).index;
    document->restorePattern(tall, "1, 2, 4, 8, 16, 31, 17");
    document->setWiring(tall, *MatrixWiring::fromText("columns msb-top left-to-right"));
    document->setCodeLanguage(CodeLanguage::C);
    document->setProgmem(true);
    document->setNotation(Notation::Dec);
    document->setFrameRate(12);
    return document;
}

// The environment of a program run as a build runs it: no display of any kind, and `home` as
// its home and data folder.
inline QProcessEnvironment headlessEnvironment(const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
    environment.insert(QStringLiteral("HOME"), home);
    return environment;
}

struct ProgramRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end (at most a minute) with `environment`.
inline ProgramRun runProgram(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    const QString& workingDirectory = {}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty()) {
        process.setWorkingDirectory(workingDirectory);
    }
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.err = "did not finish: " + process.errorString().toUtf8();
        return run;
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// The schema's verdict on the files, through python3's jsonschema: empty when they are valid.
inline QByteArray schemaProblems(const QStringList& files) {
    const ProgramRun run = runProgram(
        QStringLiteral("python3"),
        QStringList{QStringLiteral(QUORVANE_SCHEMA_CHECK), QStringLiteral(QUORVANE_SCHEMA)} +
            files);
    return run.status == 0 ? QByteArray()
                           : run.err + run.out + "(status " + QByteArray::number(run.status) + ")";
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}
