/*
 * Locates and reads the token definition file for one instrument version. TokenFileName turns the
 * version into a file name, or refuses it. ReadTokenDefinitions requires the file to lie directly
 * in the folder, to be within the size limit and to name the same version on its first line. It
 * then sorts each further line by its code into a new group, the format list, or the values of the
 * most recent group.
 */
#include "ticket/tokendefinitions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "ticket/ticketcodes.h"

namespace {

constexpr qint64 kMaxFileSize = 1 << 20; // far beyond any token file; a bigger one is not ours

std::optional<int> CodeOf(const QString& field)
{
    bool ok = false;
    const int code = field.toInt(&ok, 16);
    // Both a successful hex parse and exactly two characters are required; for example "B3" gives
    // 179, while "3" parses but is rejected.
    if (!ok || field.size() != 2)
        return std::nullopt;
    return code;
}

} // namespace

std::optional<QString> TokenFileName(const QString& version)
{
    // The pattern is static, so it is compiled once for all calls.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_. -]+$"));
    if (version.size() > kMaxVersionLength || !allowed.match(version).hasMatch())
        return std::nullopt;
    QString name = version;
    // Example: "1.2 a" becomes "token_1_2_a.tok".
    name.replace(u'.', u'_').replace(u' ', u'_');
    return QStringLiteral("token_%1.tok").arg(name);
}

std::optional<TTokenDefinitions> ReadTokenDefinitions(const QString& folder, const QString& version, int language)
{
    const std::optional<QString> name = TokenFileName(version);
    if (!name)
        return std::nullopt;
    const QDir dir(folder);
    QFile file(dir.filePath(*name));
    // The file's directory must equal the folder itself, so the name cannot point elsewhere. Too
    // large a file, or one that cannot be opened, gives nothing.
    if (QFileInfo(file).absoluteDir() != QDir(dir.absolutePath()) || file.size() > kMaxFileSize ||
        !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Splitting on an optional CR before LF accepts both line-ending styles.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    // QString::split always returns at least one element, so first() is valid even for an empty
    // file.
    if (lines.first().split(u',').first().trimmed() != version)
        return std::nullopt;

    TTokenDefinitions definitions;
    for (const QString& line : lines.mid(1)) {
        const QStringList fields = line.split(u',');
        const std::optional<int> code = CodeOf(fields.first().trimmed());
        // Lines with two fields or fewer, or without a two-digit hex code, are skipped.
        if (fields.size() <= 2 || !code)
            continue;
        // QStringList::value returns an empty string for an index out of range, and an empty
        // choice falls back to field 1.
        const QString chosen = fields.value(language).trimmed();
        const TTokenEntry entry{fields.first().trimmed().toUpper(), chosen.isEmpty() ? fields.at(1).trimmed() : chosen};
        if (TicketCode::IsGroup(*code))
            definitions.Groups.push_back({entry, {}});
        else if (TicketCode::IsFormat(*code))
            definitions.Formats.push_back(entry);
        else if (TicketCode::IsValue(*code) && !definitions.Groups.empty())
            definitions.Groups.back().Values.push_back(entry);
    }
    return definitions;
}
