#pragma once
// The one way the program writes a file. A write that fails for any reason (a full disk, a size
// limit, a folder that cannot be written, a file that went away) leaves the old file, or its
// absence, exactly as it was, and says why.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

class QFileDevice;

namespace SafeFile {

// Makes `bytes` the whole content of `path`: they go into a temporary file in the same folder, every
// write is checked, the file is synced to the disk and then renamed over the old one. Empty text on
// success; otherwise a sentence for the user naming the file and the reason.
QString Write(const QString& path, const QByteArray& bytes);

// The same for a file written piece by piece (a large extract): Append as often as needed, then
// Commit. Until Commit succeeds the old file stays as it was; a stream dropped without Commit
// leaves no trace.
class Stream
{
public:
    explicit Stream(const QString& path);
    // False from the first failure on; Commit then tells it.
    bool Append(const char* bytes, qint64 size);
    bool Append(const QByteArray& bytes) { return Append(bytes.constData(), bytes.size()); }
    // Empty text when the whole file is in place; otherwise the sentence of Write.
    QString Commit();

private:
    void StartWriteBack();

    QSaveFile m_file;
    QString m_path;
    QString m_failure;
    qint64 m_written = 0;       // bytes handed to the file so far
    qint64 m_writeBackFrom = 0; // where the stretch not yet sent to the disk starts
};

// Reads at most `limit` bytes from the open `file`, with room for what it holds rather than for the
// limit: a file read against a 4 MB bound does not cost 4 MB. A file that grows meanwhile is still
// read up to the limit. Read errors are left in `file`.
QByteArray ReadAtMost(QFileDevice& file, qint64 limit);

// Forces what was written to `file` onto the disk; empty text, or the reason it failed.
QString SyncToDisk(QFileDevice& file);

} // namespace SafeFile
