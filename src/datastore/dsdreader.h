#pragma once
// Reads the lines of a loaded data store file by record index, for paging and extraction: one open
// file and a window of it, so that records in a row cost no more than reading the file. It refuses
// a file that changed since it was loaded: its records would no longer be the verified ones.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "datastore/dsdline.h"

class TDsdFile;
class TDsdRecordFormatter;
class TDsdTextBuffer;
struct TDsdEntry;

class TDsdRecordReader
{
public:
    explicit TDsdRecordReader(const TDsdFile& file);

    // Empty text while all is well; otherwise why a line could not be read.
    const QString& Error() const { return m_error; }

    // The plain line of record `index` (its first 199 bytes), or false (see Error()).
    bool Line(uint32_t index, QByteArray& line);
    // Appends the record's text (dsdrecordtext.h) to `out`.
    bool AppendText(uint32_t index, TDsdRecordFormatter& formatter, TDsdTextBuffer& out);

private:
    // The plain line of `entry` (of record `index`), valid until the next call; nullptr on an error.
    const char* PlainLine(const TDsdEntry& entry, size_t& length);
    const char* PlainLine(uint32_t index, TDsdEntry& entry, size_t& length);
    bool Fail(const QString& error);

    const TDsdFile& m_file;
    QFile m_handle;
    std::vector<char> m_window;
    uint64_t m_windowStart = 0;
    size_t m_windowLength = 0;
    char m_plain[Dsd::kMaxLineLength];
    QString m_error;
};
