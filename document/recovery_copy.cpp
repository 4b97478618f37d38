#include "recovery_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

#include <algorithm>

#include "project_file.h"

namespace {

const QString kCopySuffix = QStringLiteral(".quorvane");
const QString kOriginSuffix = QStringLiteral(".origin");
const QString kLockSuffix = QStringLiteral(".lock");

// "<folder>/<id>" for the copy "<folder>/<id>.quorvane".
QString stemOf(const QString& copyPath) {
    return copyPath.left(copyPath.size() - kCopySuffix.size());
}

}  // namespace

RecoveryCopy::RecoveryCopy(const QString& folder) {
    QDir().mkpath(folder);
    const QString stem = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    copyPath_ = stem + kCopySuffix;
    originPath_ = stem + kOriginSuffix;
    lock_ = std::make_unique<QLockFile>(stem + kLockSuffix);
    // Only a lock whose program has ended is stale, however old it is.
    lock_->setStaleLockTime(0);
    lock_->tryLock(0);
}

RecoveryCopy::~RecoveryCopy() {
    if (!leftBehind_) {
        clear();
    }
    lock_->unlock();
}

QString RecoveryCopy::write(const QByteArray& projectText, const QString& originalPath) {
    // The origin first: a copy is only ever found with the file it belongs to.
    if (const QString problem = quorvane::writeFileAtomically(originPath_, originalPath.toUtf8());
        !problem.isEmpty()) {
        return problem;
    }
    return quorvane::writeFileAtomically(copyPath_, projectText);
}

void RecoveryCopy::clear() {
    QFile::remove(copyPath_);
    QFile::remove(originPath_);
}

std::vector<RecoveryCopy::LeftBehind> RecoveryCopy::leftBehind(const QString& folder) {
    std::vector<LeftBehind> found;
    const QDir dir(folder);
    for (const QFileInfo& copy :
         dir.entryInfoList({QStringLiteral("*") + kCopySuffix}, QDir::Files, QDir::Time)) {
        const QString stem = stemOf(copy.filePath());
        QLockFile lock(stem + kLockSuffix);
        lock.setStaleLockTime(0);
        // A copy is left behind when its program's lock can be taken (or there is none).
        if (!lock.tryLock(0)) {
            continue;
        }
        lock.unlock();
        QFile origin(stem + kOriginSuffix);
        if (!origin.open(QIODevice::ReadOnly)) {
            continue;
        }
        found.push_back(
            {copy.filePath(), QString::fromUtf8(origin.readAll()), copy.lastModified()});
    }
    return found;
}

void RecoveryCopy::discard(const LeftBehind& copy) {
    const QString stem = stemOf(copy.copyPath);
    QFile::remove(copy.copyPath);
    QFile::remove(stem + kOriginSuffix);
    QFile::remove(stem + kLockSuffix);
}
