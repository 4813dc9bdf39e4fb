#include "link/safefile.h"

#include <algorithm>

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace SafeFile {

namespace {

QString Failure(const QString& path, const QString& reason)
{
    return QStringLiteral("Could not write \"%1\": %2").arg(path, reason);
}

} // namespace

QByteArray ReadAtMost(QFileDevice& file, qint64 limit)
{
    const qint64 expected = std::clamp<qint64>(file.size() - file.pos(), 0, limit);
    QByteArray bytes = file.read(expected < limit ? expected + 1 : limit); // one more tells of growth
    if (bytes.size() > expected && bytes.size() < limit)
        bytes += file.read(limit - bytes.size());
    return bytes;
}

// QSaveFile syncs before its rename but ignores a failure there, and a late write error (a network
// disk, a full disk that only says so now) shows up exactly there.
QString SyncToDisk([[maybe_unused]] QFileDevice& file)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return qt_error_string(errno);
#endif
    return {};
}

Stream::Stream(const QString& path) : m_file(path), m_path(path)
{
    // Unbuffered, every write reaches the file at once and its failure is seen here: a buffered
    // QSaveFile would only fail in the flush at commit(), which then still renames the cut-short file.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        m_failure = Failure(m_path, m_file.errorString());
}

// A long file goes to the disk while the rest is still being written, so that the sync at the end
// waits for little more than the last stretch.
void Stream::StartWriteBack()
{
#ifdef Q_OS_LINUX
    constexpr qint64 kStretch = qint64(8) << 20;
    if (m_written - m_writeBackFrom >= kStretch) {
        ::sync_file_range(m_file.handle(), m_writeBackFrom, m_written - m_writeBackFrom, SYNC_FILE_RANGE_WRITE);
        m_writeBackFrom = m_written;
    }
#endif
}

bool Stream::Append(const char* bytes, qint64 size)
{
    // A short write is no error to QSaveFile: the next try at the rest tells the reason.
    for (qint64 done = 0; m_failure.isEmpty() && done < size;) {
        const qint64 written = m_file.write(bytes + done, size - done);
        if (written <= 0)
            m_failure = Failure(m_path, m_file.errorString());
        else
            done += written;
    }
    m_written += size;
    StartWriteBack();
    return m_failure.isEmpty();
}

QString Stream::Commit()
{
    if (!m_failure.isEmpty())
        return m_failure; // the temporary file goes with m_file
    if (const QString reason = SyncToDisk(m_file); !reason.isEmpty())
        return Failure(m_path, reason);
    if (!m_file.commit())
        return Failure(m_path, m_file.errorString());
    return {};
}

QString Write(const QString& path, const QByteArray& bytes)
{
    Stream stream(path);
    stream.Append(bytes);
    return stream.Commit();
}

} // namespace SafeFile
