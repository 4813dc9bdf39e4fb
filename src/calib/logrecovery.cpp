#include "calib/logrecovery.h"

namespace {

const QString kNotWritten = QStringLiteral("The log's recovery file \"%1\" cannot be written: %2");

} // namespace

TLogRecoveryFile::TLogRecoveryFile(const QString& path) : m_file(path)
{
    m_flushTimer.setInterval(kFlushMs);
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
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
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
    if (!m_file.isOpen())
        return;
    if (m_file.write(line) != line.size()) {
        m_error = kNotWritten.arg(m_file.fileName(), m_file.errorString());
        m_flushTimer.stop();
        m_file.close();
    }
}

void TLogRecoveryFile::Flush()
{
    if (m_file.isOpen() && !m_file.flush()) {
        m_error = kNotWritten.arg(m_file.fileName(), m_file.errorString());
        m_flushTimer.stop();
        m_file.close();
    }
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
