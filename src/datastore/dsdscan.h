#pragma once
// The one streaming pass that loads a data store file: it finds the lines, parses and checks each
// and notes where every record starts, without keeping the lines. Lines verify independently, so
// the file is cut into byte ranges at line ends, which the cores take one after another; only the
// sequence rule between ranges and the end marker are settled afterwards, in order.

#include <cstdint>
#include <vector>

#include <QString>

#include "datastore/dsdline.h"

namespace Dsd {

// The records of one byte range, as columns.
struct IndexPart
{
    std::vector<uint64_t> starts; // file offset of each record's line
    std::vector<uint32_t> numbers;
    std::vector<uint32_t> dates;
    std::vector<uint32_t> times;
    std::vector<uint8_t> flags;

    size_t Count() const { return starts.size(); }
};

struct ScanResult
{
    std::vector<IndexPart> parts; // in file order; together the records before the end marker
    uint64_t endStart = 0;        // where the line after the last record starts (the end marker)
    uint8_t endFlags = 0;         // FileIncomplete: no end marker; FileTamper: a damaged one
    bool readFailed = false;      // the records read before the failure are kept
    bool outOfMemory = false;     // the failure: the index outgrew the memory
    QString readError;
};

// Scans the `size` bytes of the file at `path`, read with the scrambling `scrambled`, on every
// core, cut into `ranges` byte ranges (0: a few for each core, where the file is large enough).
ScanResult ScanFile(const QString& path, uint64_t size, bool scrambled, int ranges);

} // namespace Dsd
