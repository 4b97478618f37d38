#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class QLockFile;

// A copy of unsaved work kept in a folder of the application's data, so that a crash or a kill
// loses at most the last moments. Each copy is a project file "<id>.quorvane", with the path
// of the file it belongs to (empty for an untitled project) in "<id>.origin" and a lock
// "<id>.lock" held while its program runs. A copy whose lock nobody holds was left behind.
class RecoveryCopy {
  public:
    // A copy of its own in `folder` (made when missing), locked from now on.
    explicit RecoveryCopy(const QString& folder);
    // Removes the copy: work that ends normally needs none.
    ~RecoveryCopy();
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    // Writes the copy (atomically) for the project at `originalPath`; empty on success, else a
    // sentence naming the file.
    QString write(const QByteArray& projectText, const QString& originalPath);
    // Removes the copy, as when the work was saved or discarded.
    void clear();
    // Leaves the copy where it is when this ends, for the next start to find: the program ends
    // with work that nobody could be asked about.
    void leaveBehind() { leftBehind_ = true; }
    const QString& copyPath() const { return copyPath_; }

    // Work a program left behind: the copy, the project it belongs to, when it was written.
    struct LeftBehind {
        QString copyPath;
        QString originalPath;
        QDateTime written;
    };
    // The copies in `folder` that no running program holds, the newest first.
    static std::vector<LeftBehind> leftBehind(const QString& folder);
    // Removes a copy left behind and its companions.
    static void discard(const LeftBehind& copy);

  private:
    QString copyPath_;
    QString originPath_;
    std::unique_ptr<QLockFile> lock_;
    bool leftBehind_ = false;
};
