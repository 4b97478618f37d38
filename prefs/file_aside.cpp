#include "file_aside.h"

#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quorvane::file_aside {

namespace {

// Far more than a second's worth of starts; a folder that holds them all gets an error.
constexpr int kMaxAttempts = 1000;

}  // namespace

QString asideName(const QString& path, const QDateTime& when, int attempt) {
    QString name =
        path + QStringLiteral(".damaged-") + when.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
    if (attempt > 1)
        name += QLatin1Char('-') + QString::number(attempt);
    return name;
}

bool renameWithoutReplacing(const QString& from, const QString& to) {
#if defined(Q_OS_WIN)
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()),
                    reinterpret_cast<const wchar_t*>(to.utf16()), 0))
        return true;
    errno = GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS ? EEXIST
                                                                                          : EIO;
    return false;
#else
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#if defined(Q_OS_LINUX)
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    // File systems without the flag say EINVAL (or ENOSYS on old kernels): a hard link then
    // claims the name just as atomically.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    if (::unlink(source.constData()) != 0) {
        const int saved = errno;
        ::unlink(target.constData());  // the second name only; the file stays where it was
        errno = saved;
        return false;
    }
    return true;
#endif
}

Moved setAside(const QString& path, const QDateTime& when) {
    Moved result;
    int failure = 0;
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const QString aside = asideName(path, when, attempt);
        if (renameWithoutReplacing(path, aside)) {
            result.ok = true;
            result.aside = aside;
            break;
        }
        failure = errno;
        if (failure != EEXIST)
            break;
    }
    if (!result.ok)
        result.error = qt_error_string(failure);
    return result;
}

}  // namespace quorvane::file_aside
