#include "datastore/dsdreader.h"

#include <algorithm>

#include <QFileInfo>

#include "datastore/dsdfile.h"

namespace {

constexpr size_t kWindowBytes = size_t(1) << 20;

} // namespace

TDsdRecordReader::TDsdRecordReader(const TDsdFile& file) : m_file(file), m_handle(file.Path())
{
    const QFileInfo info(file.Path());
    if (!m_handle.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        Fail(QStringLiteral("Error: file did not open properly: %1").arg(file.Path()));
    else if (info.size() != file.LoadedSize() || info.lastModified() != file.LoadedModified())
        Fail(QStringLiteral("The data store file has changed since it was loaded: %1").arg(file.Path()));
}

bool TDsdRecordReader::Fail(const QString& error)
{
    if (m_error.isEmpty())
        m_error = error;
    return false;
}

bool TDsdRecordReader::Window(uint64_t start, size_t length)
{
    if (start >= m_windowStart && start + length <= m_windowStart + m_windowLength)
        return true;
    m_window.resize(std::max(kWindowBytes, length));
    if (!m_handle.seek(qint64(start)))
        return false;
    const qint64 got = m_handle.read(m_window.data(), qint64(m_window.size()));
    if (got < qint64(length))
        return false;
    m_windowStart = start;
    m_windowLength = size_t(got);
    return true;
}

bool TDsdRecordReader::Line(uint32_t index, QByteArray& line)
{
    if (!m_error.isEmpty())
        return false;
    if (index >= m_file.Count())
        return Fail(QStringLiteral("No record %1 in the data store file").arg(index));
    const uint64_t start = m_file.LineStart(index);
    const size_t length = size_t(std::min<uint64_t>(m_file.LineStart(index + 1) - start - 1, Dsd::kMaxLineLength));
    if (!Window(start, length))
        return Fail(QStringLiteral("Read of the data store file failed: %1").arg(m_file.Path()));
    line.resize(qsizetype(length));
    std::copy_n(Bytes(start), length, line.data());
    if (m_file.Scrambled())
        Dsd::UnscrambleLine(line.data(), length);
    return true;
}

bool TDsdRecordReader::AppendText(uint32_t index, TDsdRecordFormatter& formatter, QByteArray& out)
{
    if (!Line(index, m_line))
        return false;
    formatter.Append(m_line.constData(), size_t(m_line.size()), m_file.Date(index), m_file.Time(index),
                     m_file.Flags(index), out);
    return true;
}
