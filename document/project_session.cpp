#include "project_session.h"

#include <QFileInfo>
#include <QMetaMethod>
#include <QTimer>

#include "document.h"
#include "project_file.h"

namespace {

std::unique_ptr<Document> emptyDocument() {
    auto document = std::make_unique<Document>();
    document->setNotation(quorvane::Notation::Hex);
    return document;
}

}  // namespace

ProjectSession::ProjectSession(const QString& recoveryFolder, QObject* parent)
    : QObject(parent), recoveryFolder_(recoveryFolder) {
    checkTimer_ = new QTimer(this);
    checkTimer_->setSingleShot(true);
    checkTimer_->setInterval(0);
    connect(checkTimer_, &QTimer::timeout, this, &ProjectSession::check);
    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(kRecoveryDelayMs);
    connect(recoveryTimer_, &QTimer::timeout, this, &ProjectSession::writeRecoveryCopy);
    newProject();
}

ProjectSession::~ProjectSession() = default;

QString ProjectSession::displayName() const {
    return filePath_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(filePath_).fileName();
}

bool ProjectSession::isModified() const {
    if (stale_) {
        stale_ = false;
        modified_ = quorvane::projectText(*document_) != savedText_;
    }
    return modified_;
}

void ProjectSession::take(std::unique_ptr<Document> document, const QString& path,
                          const QByteArray& saved) {
    std::unique_ptr<Document> old = std::exchange(document_, std::move(document));
    savedText_ = saved;
    stale_ = true;
    watch();
    const bool pathChanged = filePath_ != path;
    filePath_ = path;
    emit documentReplaced(document_.get());
    old.reset();
    if (pathChanged) {
        emit filePathChanged(filePath_);
    }
    check();
}

void ProjectSession::watch() {
    // Every change the document announces may change what a save would write, whatever
    // signal says so: each of them is followed, those added later too.
    const QMetaObject& meta = Document::staticMetaObject;
    const QMetaMethod touchedSlot =
        staticMetaObject.method(staticMetaObject.indexOfMethod("touched()"));
    for (int k = meta.methodOffset(); k < meta.methodCount(); ++k) {
        const QMetaMethod method = meta.method(k);
        if (method.methodType() == QMetaMethod::Signal) {
            connect(document_.get(), method, this, touchedSlot);
        }
    }
}

void ProjectSession::touched() {
    stale_ = true;
    checkTimer_->start();
}

void ProjectSession::check() {
    const bool modified = isModified();
    if (modified) {
        if (!recoveryFolder_.isEmpty()) {
            recoveryTimer_->start();
        }
    } else {
        recoveryTimer_->stop();
        if (recovery_) {
            recovery_->clear();
            recoveryWritten_ = false;
        }
    }
    if (modified != announcedModified_) {
        announcedModified_ = modified;
        emit modifiedChanged(modified);
    }
}

void ProjectSession::newProject() {
    auto document = emptyDocument();
    const QByteArray saved = quorvane::projectText(*document);
    take(std::move(document), QString(), saved);
}

ProjectSession::Opened ProjectSession::open(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    quorvane::ProjectLoad load = quorvane::readProjectFile(absolute);
    if (!load.document) {
        return {load.error, load.warnings};
    }
    const QByteArray saved = quorvane::projectText(*load.document);
    take(std::move(load.document), absolute, saved);
    return {{}, load.warnings};
}

ProjectSession::Opened ProjectSession::revert() {
    if (filePath_.isEmpty()) {
        newProject();
        return {};
    }
    return open(filePath_);
}

QString ProjectSession::save() {
    return filePath_.isEmpty() ? QStringLiteral("The project has no file yet.") : saveAs(filePath_);
}

QString ProjectSession::saveAs(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QString problem = quorvane::writeProjectFile(absolute, *document_); !problem.isEmpty()) {
        return problem;
    }
    savedText_ = quorvane::projectText(*document_);
    stale_ = true;
    if (filePath_ != absolute) {
        filePath_ = absolute;
        emit filePathChanged(filePath_);
    }
    check();
    return {};
}

ProjectSession::Opened ProjectSession::recover(const RecoveryCopy::LeftBehind& copy) {
    quorvane::ProjectLoad load = quorvane::readProjectFile(copy.copyPath);
    if (!load.document) {
        return {load.error, load.warnings};
    }
    // Modified against what the project's file holds now; untitled work against nothing.
    QByteArray saved = quorvane::projectText(*emptyDocument());
    QString path;
    if (!copy.originalPath.isEmpty()) {
        path = copy.originalPath;
        if (const quorvane::ProjectLoad original = quorvane::readProjectFile(path);
            original.document) {
            saved = quorvane::projectText(*original.document);
        } else {
            saved.clear();
        }
    }
    take(std::move(load.document), path, saved);
    RecoveryCopy::discard(copy);
    // The work lives in this session's own copy from now on.
    if (isModified()) {
        writeRecoveryCopy();
    }
    return {{}, load.warnings};
}

void ProjectSession::discardChanges() {
    recoveryTimer_->stop();
    recovery_.reset();
    recoveryWritten_ = false;
}

void ProjectSession::leaveWorkBehind() {
    writeRecoveryCopy();
    if (recovery_ && recoveryWritten_) {
        recovery_->leaveBehind();
    }
}

QString ProjectSession::recoveryCopyPath() const {
    return recovery_ && recoveryWritten_ ? recovery_->copyPath() : QString();
}

void ProjectSession::writeRecoveryCopy() {
    recoveryTimer_->stop();
    if (recoveryFolder_.isEmpty() || !isModified()) {
        return;
    }
    if (!recovery_) {
        recovery_ = std::make_unique<RecoveryCopy>(recoveryFolder_);
    }
    if (const QString problem = recovery_->write(quorvane::projectText(*document_), filePath_);
        !problem.isEmpty()) {
        emit recoveryProblem(problem);
        return;
    }
    recoveryWritten_ = true;
}
