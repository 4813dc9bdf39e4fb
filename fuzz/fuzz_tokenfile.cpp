// A ticket token definition file ("token_<version>.tok") read for the ticket editor, in either language or one it
// lacks.

#include <QFile>

#include "fuzz/fuzzfiles.h"
#include "fuzz/fuzztarget.h"
#include "ticket/tokendefinitions.h"

namespace {

void Run(const QByteArray& input)
{
    FuzzFile(QStringLiteral("token_1_20.tok"), input);
    // One language a run, told by the input's length: the whole file is read for each, and a
    // language is no more than the column its names come from.
    (void)ReadTokenDefinitions(FuzzFolder(), QStringLiteral("1.20"), 1 + int(input.size() % 3));
}

// The token file the program ships, and its first lines.
std::vector<QByteArray> Seeds()
{
    QFile file(QStringLiteral(N7_SOURCE_DIR "/resources/token_1_20.tok"));
    const QByteArray shipped = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return {shipped, shipped.left(200)};
}

} // namespace

N7_FUZZ_TARGET(tokenfile, Run, Seeds)
