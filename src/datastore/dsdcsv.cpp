#include "datastore/dsdcsv.h"

#include <QByteArray>

#include "datastore/dsdfile.h"
#include "datastore/dsdreader.h"
#include "link/safefile.h"

namespace {

constexpr uint32_t kProgressEvery = 20000;
constexpr qsizetype kFlushBytes = qsizetype(1) << 20;

} // namespace

TDsdCsvResult DsdExtractCsv(const TDsdFile& file, uint32_t first, uint32_t last, const QString& path,
                            const std::function<bool(uint32_t index)>& progress)
{
    TDsdCsvResult result;
    SafeFile::Stream out(path);
    TDsdRecordReader reader(file);
    TDsdRecordFormatter formatter;
    QByteArray buffer;
    buffer.reserve(kFlushBytes + 4096);
    for (uint64_t i = first; i <= last && i < file.Count(); ++i) {
        if (!reader.AppendText(uint32_t(i), formatter, buffer)) {
            result.error = reader.Error();
            return result;
        }
        buffer += "\r\n";
        ++result.written;
        if (buffer.size() >= kFlushBytes) {
            out.Append(buffer);
            buffer.clear();
        }
        if (result.written % kProgressEvery == 0 && progress && !progress(uint32_t(i))) {
            result.cancelled = true;
            break;
        }
    }
    if (const QString closing = file.ClosingLine(); !closing.isEmpty())
        buffer += closing.toUtf8() + "\r\n";
    out.Append(buffer);
    result.error = out.Commit();
    return result;
}
