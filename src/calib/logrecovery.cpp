#include "calib/logrecovery.h"

#include <cerrno>

namespace {

const QString kNotWritten = QStringLiteral("The log's recovery file \"%1\" cannot be written: %2");

} // namespace

TLogRecoveryFile::TLogRecoveryFile(const QString& path, int flushMs) : m_file(path)
{
    m_flushTimer.setInterval(flushMs);
    QObject::connect(&m_flushTimer, &QTimer::timeout, &m_flushTimer, [this] { Flush(); });
}

TLogRecoveryFile::~TLogRecoveryFile()
{
    Close();
}

QString TLogRecoveryFile::Begin(const QByteArray& header)
{
    Close();
    m_error.clear();
    // Unbuffered, with lines gathered here: a failed write then tells its reason (a full disk),
    // which a buffered file's flush loses.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_error = kNotWritten.arg(m_file.fileName(), m_file.errorString());
        return m_error;
    }
    Append(header);
    Flush();
    m_flushTimer.start();
    return m_error;
}

void TLogRecoveryFile::Append(const QByteArray& line)
{
    if (m_file.isOpen())
        m_pending += line;
}

void TLogRecoveryFile::Flush()
{
    if (!m_file.isOpen() || m_pending.isEmpty())
        return;
    const qint64 written = m_file.write(m_pending);
    if (written != m_pending.size()) {
        // A write cut short (the disk filled up on the way) sets no error on the file: the
        // system's own reason is the last one it gave.
        m_error = kNotWritten.arg(m_file.fileName(), written < 0 ? m_file.errorString() : qt_error_string(errno));
        m_flushTimer.stop();
        m_file.close();
    }
    m_pending.clear();
}

void TLogRecoveryFile::Close()
{
    Flush();
    m_flushTimer.stop();
    m_file.close();
}

void TLogRecoveryFile::Remove()
{
    Close();
    QFile::remove(m_file.fileName());
}

QByteArray TLogRecoveryFile::WholeLines(const QByteArray& text)
{
    return text.left(text.lastIndexOf('\n') + 1);
}
