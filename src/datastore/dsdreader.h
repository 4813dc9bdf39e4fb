#pragma once
// Reads the lines of a loaded data store file by record index, for paging and extraction: one open
// file and a window of it, so that records in a row cost no more than reading the file. It refuses
// a file that changed since it was loaded: its records would no longer be the verified ones.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>

class TDsdFile;
class TDsdRecordFormatter;

class TDsdRecordReader
{
public:
    explicit TDsdRecordReader(const TDsdFile& file);

    // Empty text while all is well; otherwise why a line could not be read.
    const QString& Error() const { return m_error; }

    // The plain line of record `index` (its first 199 bytes), or false (see Error()).
    bool Line(uint32_t index, QByteArray& line);
    // Appends the record's text (dsdrecordtext.h) to `out`.
    bool AppendText(uint32_t index, TDsdRecordFormatter& formatter, QByteArray& out);

private:
    // Makes [start, start + length) of the file readable at Bytes(start); false on a read error.
    bool Window(uint64_t start, size_t length);
    const char* Bytes(uint64_t start) const { return m_window.data() + (start - m_windowStart); }
    bool Fail(const QString& error);

    const TDsdFile& m_file;
    QFile m_handle;
    std::vector<char> m_window;
    uint64_t m_windowStart = 0;
    size_t m_windowLength = 0;
    QByteArray m_line; // reused for every line
    QString m_error;
};
