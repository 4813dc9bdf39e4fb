/*
 * Checks at opening that the file's size and modification time still match the load, then serves
 * each record's line from a window of the file that starts at that record, unscrambling a copy
 * when needed. The first error sticks and fails every later read.
 */
#include "datastore/dsdreader.h"

#include <algorithm>

#include <QFileInfo>

#include "datastore/dsdfile.h"
#include "datastore/dsdrecordtext.h"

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
    // The first error is kept; PlainLine then refuses every read, so no later one replaces it.
    if (m_error.isEmpty())
        m_error = error;
    return false;
}

const char* TDsdRecordReader::PlainLine(const TDsdEntry& entry, size_t& length)
{
    length = size_t(std::min<uint64_t>(entry.next - entry.start - 1, Dsd::kMaxLineLength));
    // A window is read again only when the line is not wholly inside it, so reads in file order
    // keep hitting the same window.
    if (entry.start < m_windowStart || entry.start + length > m_windowStart + m_windowLength) {
        // No more than the file holds from there: a short file is read without clearing a megabyte.
        const uint64_t size = uint64_t(std::max<qint64>(m_file.LoadedSize(), 0));
        const uint64_t left = size > entry.start ? size - entry.start : 0;
        // At least the line and at most a megabyte: a line at offset 100 of a 300-byte file gets a
        // 200-byte window.
        m_window.resize(size_t(std::clamp<uint64_t>(left, length, kWindowBytes)));
        const qint64 got =
            m_handle.seek(qint64(entry.start)) ? m_handle.read(m_window.data(), qint64(m_window.size())) : -1;
        // Fewer bytes than the line fail the read.
        if (got < qint64(length)) {
            Fail(QStringLiteral("Read of the data store file failed: %1").arg(m_file.Path()));
            return nullptr;
        }
        m_windowStart = entry.start;
        m_windowLength = size_t(got);
    }
    const char* stored = m_window.data() + (entry.start - m_windowStart);
    if (!m_file.Scrambled())
        return stored;
    // The copy is unscrambled, not the window, so the window still holds stored bytes for the next
    // record; positions count from the line's first byte.
    std::copy_n(stored, length, m_plain);
    Dsd::UnscrambleLine(m_plain, length);
    return m_plain;
}

const char* TDsdRecordReader::PlainLine(uint32_t index, TDsdEntry& entry, size_t& length)
{
    if (!m_error.isEmpty())
        return nullptr;
    if (index >= m_file.Count()) {
        Fail(QStringLiteral("No record %1 in the data store file").arg(index));
        return nullptr;
    }
    entry = m_file.Entry(index);
    return PlainLine(entry, length);
}

bool TDsdRecordReader::Line(uint32_t index, QByteArray& line)
{
    TDsdEntry entry;
    size_t length = 0;
    const char* plain = PlainLine(index, entry, length);
    if (plain)
        line = QByteArray(plain, qsizetype(length));
    return plain != nullptr;
}

bool TDsdRecordReader::AppendText(uint32_t index, TDsdRecordFormatter& formatter, TDsdTextBuffer& out)
{
    TDsdEntry entry;
    size_t length = 0;
    const char* plain = PlainLine(index, entry, length);
    if (plain)
        formatter.Append(plain, length, entry.date, entry.time, entry.flags, out);
    return plain != nullptr;
}
