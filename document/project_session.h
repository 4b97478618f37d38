#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "recovery_copy.h"

class Document;
class QTimer;

// A project as a window edits it: its document, the file it was opened from or saved to
// (none for a new one), and whether the document differs from what that file holds. While it
// differs, a recovery copy is kept up to date (a moment after each change) when a folder for
// copies was given.
class ProjectSession : public QObject {
    Q_OBJECT

  public:
    static constexpr int kRecoveryDelayMs = 500;

    // A new, untitled project with no modules, written in hexadecimal. `recoveryFolder` empty:
    // no recovery copy.
    explicit ProjectSession(const QString& recoveryFolder = {}, QObject* parent = nullptr);
    ~ProjectSession() override;

    Document* document() const { return document_.get(); }
    // The file's path; empty for a project never saved.
    const QString& filePath() const { return filePath_; }
    // The file's name, or "Untitled".
    QString displayName() const;
    // True while the document differs from the file (for a new project: from an empty one).
    bool isModified() const;

    // What an opening, a revert or a recovery gives: the error (the document stays as it
    // was) and the warnings (keys the program does not know), each naming the file.
    struct Opened {
        QString error;
        QStringList warnings;
        explicit operator bool() const { return error.isEmpty(); }
    };
    void newProject();
    Opened open(const QString& path);
    // Reads the file again, dropping the changes.
    Opened revert();
    // Saves atomically to the project's file or to `path` (which becomes the project's file);
    // empty on success, else the sentence naming the file (the document stays modified).
    QString save();
    QString saveAs(const QString& path);
    // Takes the work a program left behind: the copy's document, modified against the file it
    // belongs to (or untitled). The copy is removed once the work is saved or discarded.
    Opened recover(const RecoveryCopy::LeftBehind& copy);
    // The work is discarded (the window closes without saving): no copy is kept.
    void discardChanges();
    // The program ends with unsaved work that nobody could be asked about (a logout, a
    // termination request): the copy is written now and left for the next start.
    void leaveWorkBehind();

    // The copy kept now, empty while there is none.
    QString recoveryCopyPath() const;
    // Writes the recovery copy now instead of after the delay.
    void writeRecoveryCopy();

  signals:
    // A new document took the place of the old one (which is deleted after this signal).
    void documentReplaced(Document* document);
    void modifiedChanged(bool modified);
    void filePathChanged(const QString& path);
    // Writing the recovery copy failed.
    void recoveryProblem(const QString& text);

  private slots:
    // Any change the document announced.
    void touched();

  private:
    void take(std::unique_ptr<Document> document, const QString& path, const QByteArray& saved);
    void watch();
    void check();

    std::unique_ptr<Document> document_;
    QString filePath_;
    QByteArray savedText_;
    mutable bool stale_ = false;
    mutable bool modified_ = false;
    bool announcedModified_ = false;
    QString recoveryFolder_;
    std::unique_ptr<RecoveryCopy> recovery_;
    bool recoveryWritten_ = false;
    QTimer* recoveryTimer_ = nullptr;
    QTimer* checkTimer_ = nullptr;
};
