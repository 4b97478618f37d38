#pragma once

#include <QDateTime>
#include <QString>

// Setting a file aside next to itself without ever deleting or overwriting anything: the
// preferences store uses it for a file SQLite cannot read, so that what it held stays on disk.
namespace quorvane::file_aside {

// `<path>.damaged-<yyyy-MM-ddTHH-mm-ss>` in local time; `attempt` 2, 3, ... adds "-2", "-3" for
// a name that is taken already.
QString asideName(const QString& path, const QDateTime& when, int attempt = 1);

// Renames `from` to `to` only if nothing is there yet: false with errno EEXIST when `to` exists,
// and with the system's errno for other failures.
bool renameWithoutReplacing(const QString& from, const QString& to);

struct Moved {
    bool ok = false;
    QString aside;  // the file's new path when moved
    QString error;  // the system's text otherwise
};

// Moves the file to the first free asideName() for `when`. SQLite has dealt with a journal
// beside it by then: played back when it was whole, discarded when not.
Moved setAside(const QString& path, const QDateTime& when);

}  // namespace quorvane::file_aside
