/*
 * Loads one data store file by handing its path to Dsd::ScanFile and keeping the index parts the
 * scan returns, then answers record questions from those parts without rereading the index. Load
 * always clears first, so a refused load leaves Count() at 0. m_partFirst holds the running record
 * count at the start of each part. Locate maps a record index to a part and a position through it,
 * and Column, Entry and LineStart build on that. RecordText reads a line back through a
 * TDsdRecordReader, and ClosingLine derives the closing line from the end flags.
 */
#include "datastore/dsdfile.h"

#include <algorithm>

#include <QFileInfo>

#include "datastore/dsdreader.h"
#include "link/logcategories.h"

namespace {

const QString kTamperWarning = QStringLiteral("***** FILE SHOWS EVIDENCE OF TAMPERING *****");

// A refusal returns a report whose loaded stays false; the same reason goes to the debug log, the
// witness box and one message.
TDsdLoadReport Refused(const QString& reason)
{
    qCDebug(lcDataStore).noquote() << reason;
    TDsdLoadReport report;
    report.witnessText = reason;
    report.messages << reason;
    return report;
}

} // namespace

void TDsdFile::Clear()
{
    m_path.clear();
    m_size = 0;
    m_modified = {};
    m_parts.clear();
    m_partFirst.clear();
    m_endStart = 0;
    m_count = 0;
    m_fileFlags = 0;
    m_endFlags = 0;
}

TDsdLoadReport TDsdFile::Load(const QString& path, const QString& serialText, const Options& options)
{
    Clear();
    const QFileInfo info(path);
    // A missing file skips the size test and is refused by the open test below instead.
    if (info.exists() && info.size() > options.maxSize)
        return Refused(QStringLiteral("file size exceeds max allowed (%1)").arg(options.maxSize));
    // The QFile only tests that the file opens and closes when this statement ends; the scan is
    // given the path.
    if (QFile file(path); !info.isFile() || !file.open(QIODevice::ReadOnly))
        return Refused(QStringLiteral("Error: file did not open properly: %1").arg(path));

    Dsd::ScanResult scan = Dsd::ScanFile(path, uint64_t(info.size()), options.scrambled, options.ranges);
    m_path = path;
    m_scrambled = options.scrambled;
    m_size = info.size();
    m_modified = info.lastModified();
    m_parts = std::move(scan.parts);
    // Each part's first index is the count so far: parts of 3 and 5 records give m_partFirst {0,
    // 3} and m_count 8.
    for (const Dsd::IndexPart& part : m_parts) {
        m_partFirst.push_back(m_count);
        m_count += uint32_t(part.Count());
        for (const uint8_t flags : part.flags)
            m_fileFlags |= flags;
    }
    m_endStart = scan.endStart;
    m_endFlags = scan.endFlags;
    // The end flags join the file flags, so a missing or damaged end marker raises the tamper
    // status even when every record is clean.
    m_fileFlags |= m_endFlags;

    TDsdLoadReport report;
    // A failed read still counts as loaded: the records scanned before the failure stay, and only
    // a message is added.
    report.loaded = true;
    if (scan.readFailed) {
        qCDebug(lcDataStore).noquote() << scan.readError;
        report.messages << (scan.outOfMemory
                                ? QStringLiteral("Not enough memory to load the whole data store file of %1: the "
                                                 "records loaded before stay.")
                                      .arg(serialText)
                                : QStringLiteral("Read of Data Store for \"%1\" failed.").arg(serialText));
    }
    if (m_fileFlags != 0) {
        qCDebug(lcDataStore).noquote() << kTamperWarning;
        report.statusText = kTamperWarning;
        report.statusAlert = true;
        report.messages
            << QStringLiteral("***** FILE SHOWS EVIDENCE OF TAMPERING *****\r\n found %1 records").arg(m_count);
    } else {
        report.statusText = QStringLiteral("Found %1 records").arg(m_count);
        qCDebug(lcDataStore).noquote() << QStringLiteral("file opened and mapped OK: found %1 records").arg(m_count);
    }
    return report;
}

std::pair<size_t, size_t> TDsdFile::Locate(uint32_t index) const
{
    // upper_bound finds the first part that starts after `index`, so the part before it holds the
    // record: with {0, 3}, index 3 gives position 2, part 1, at 0.
    const size_t part =
        size_t(std::upper_bound(m_partFirst.begin(), m_partFirst.end(), index) - m_partFirst.begin()) - 1;
    return {part, index - m_partFirst[part]};
}

uint64_t TDsdFile::LineStart(uint32_t index) const
{
    // Count() and any larger index give the end marker's start, so the last record's length is
    // LineStart(Count()) minus its own start.
    return index < m_count ? Column(&Dsd::IndexPart::starts, index) : m_endStart;
}

TDsdEntry TDsdFile::Entry(uint32_t index) const
{
    const auto [partIndex, at] = Locate(index);
    const Dsd::IndexPart& part = m_parts[partIndex];
    TDsdEntry entry;
    entry.start = part.starts[at];
    // The next line is the next record in this part, or else the first record of the following
    // part, or else the end marker.
    entry.next = at + 1 < part.Count()            ? part.starts[at + 1]
                 : partIndex + 1 < m_parts.size() ? m_parts[partIndex + 1].starts.front()
                                                  : m_endStart;
    entry.number = part.numbers[at];
    entry.date = part.dates[at];
    entry.time = part.times[at];
    entry.flags = part.flags[at];
    return entry;
}

QString TDsdFile::RecordText(uint32_t index) const
{
    if (index >= m_count)
        return {};
    // Each call builds a new reader, but m_formatter is shared, so its date cache carries over
    // between calls.
    TDsdRecordReader reader(*this);
    TDsdTextBuffer text;
    if (!reader.AppendText(index, m_formatter, text))
        return {};
    return QString::fromUtf8(text.Data(), qsizetype(text.Size()));
}

QString TDsdFile::ClosingLine() const
{
    // FileIncomplete is tested first, so it wins when both end flags are set.
    if (m_endFlags & Dsd::FileIncomplete)
        return QString::fromLatin1(TDsdRecordFormatter::FlagsPrefix(Dsd::FileIncomplete));
    if (m_endFlags & Dsd::FileTamper)
        return QStringLiteral("*****,TAMPER: END MARKER");
    return {};
}
