#pragma once
// Extraction of a loaded data store file's records to a CSV file: one record text (dsdrecordtext.h)
// a line, CR LF, no header, and the file's closing line ("*****,TAMPER: ...") when it has one. The
// file is written safely: it replaces the chosen file only when complete.

#include <cstdint>
#include <functional>

#include <QString>

class TDsdFile;

struct TDsdCsvResult
{
    uint32_t written = 0; // record lines
    bool cancelled = false;
    QString error; // empty when the file is in place
};

// Records `first` to `last` (indexes, inclusive; none when `first` > `last`). Every 20000 records
// `progress` gets the index reached; when it returns false the extraction stops there and the file
// keeps what was written.
TDsdCsvResult DsdExtractCsv(const TDsdFile& file, uint32_t first, uint32_t last, const QString& path,
                            const std::function<bool(uint32_t index)>& progress = {});
