#pragma once
// The file operations of an upload: copying the live file to its work copy, walking a file
// backwards from its end one line at a time, and appending one line, forced onto the disk.

#include <cstdint>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace Dsd {

// Copies `source` to a new (or emptied) `destination` in blocks of 256 KiB. False on any error
// while opening, creating, reading or writing; the files are closed in every case.
bool CopyFileBlocks(const QString& source, const QString& destination);

// The line that ends at `file`'s position: the bytes after the last LF among the 256 before it
// (all of them, and atStart, when there is none); a trailing CR is dropped. The position moves
// onto that LF (or to 0), so calls in a row walk the file backwards; a file that ends with an LF
// gives an empty line first.
struct LastLine
{
    QByteArray line;
    bool atStart = false;
};
LastLine ReadLastLine(QFile& file);

// Appends the line of `recordText` with `sequence` (dsdline.h), scrambled when asked, then its LF,
// and forces it onto the disk. Empty text when all of it is there; otherwise why not (the record
// could not be stored as written, or the write failed). With `trace`, the debug window gets the
// plain line as ">>>:" and the line in double quotes.
QString DsdRecordWriteToFile(QFile& file, uint32_t sequence, const QString& recordText, bool scrambled,
                             bool trace = false);

} // namespace Dsd
