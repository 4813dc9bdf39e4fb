// A data store file: loaded and verified (the first byte picks the stored or plain form and the
// number of byte ranges the cores share), then its records' texts read back as the page shows them.

#include "datastore/dsdfile.h"
#include "datastore/dsdline.h"
#include "fuzz/fuzzfiles.h"
#include "fuzz/fuzztarget.h"

namespace {

void Run(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    const int settings = static_cast<unsigned char>(input[0]);
    const QString path = FuzzFile(QStringLiteral("1234567.dsd"), input.mid(1));
    TDsdFile::Options options;
    options.scrambled = (settings & 1) != 0;
    options.ranges = 1 + (settings >> 1) % 4;
    TDsdFile file;
    const TDsdLoadReport report = file.Load(path, QStringLiteral("1234567"), options);
    if (!report.loaded)
        return;
    for (uint32_t index = 0; index < file.Count() && index < 8; ++index) {
        (void)file.RecordText(index);
        (void)file.Entry(index);
    }
    if (file.Count() > 0)
        (void)file.RecordText(file.Count() - 1);
    (void)file.LineStart(file.Count());
    (void)file.ClosingLine();
}

// Records of a small weighbridge ended by the end marker, as the upload writes them, plain and
// stored; and one whose marker is missing.
QByteArray File(bool scrambled, uint32_t count, bool marker)
{
    QByteArray bytes(1, scrambled ? '\x01' : '\x02');
    for (uint32_t k = 1; k <= count; ++k) {
        const QString record = QStringLiteral("%1,202403%2,%3,%4,kg,GROSS,0,kg,TARE,%5,p")
                                   .arg(k)
                                   .arg(1 + k / 4, 2, 10, QLatin1Char('0'))
                                   .arg(70000 + k * 1007)
                                   .arg(1000 + k * 37)
                                   .arg(k % 7 + 1);
        bytes += Dsd::FormatLine(k, record, scrambled).bytes + '\n';
    }
    if (marker)
        bytes += Dsd::FormatLine(count, Dsd::EndMarkerText(count), scrambled).bytes + '\n';
    return bytes;
}

std::vector<QByteArray> Seeds()
{
    return {File(false, 6, true), File(true, 6, true), File(false, 3, false)};
}

} // namespace

N7_FUZZ_TARGET(datastore, Run, Seeds)
