#include "link/safefile.h"

#include <QSaveFile>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace SafeFile {

namespace {

QString Failure(const QString& path, const QString& reason)
{
    return QStringLiteral("Could not write \"%1\": %2").arg(path, reason);
}

// QSaveFile syncs before its rename but ignores a failure there, and a late write error (a network
// disk, a full disk that only says so now) shows up exactly there.
QString SyncToDisk([[maybe_unused]] QSaveFile& file)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return qt_error_string(errno);
#endif
    return {};
}

} // namespace

QString Write(const QString& path, const QByteArray& bytes)
{
    // Unbuffered, every write reaches the file at once and its failure is seen here: a buffered
    // QSaveFile would only fail in the flush at commit(), which then still renames the cut-short file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Failure(path, file.errorString());
    // A short write is no error to QSaveFile: the next try at the rest tells the reason.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return Failure(path, file.errorString()); // the temporary file goes with `file`
        done += written;
    }
    if (const QString reason = SyncToDisk(file); !reason.isEmpty())
        return Failure(path, reason);
    if (!file.commit())
        return Failure(path, file.errorString());
    return {};
}

} // namespace SafeFile
