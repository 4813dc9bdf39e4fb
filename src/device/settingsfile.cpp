/*
 * Reads a settings file into classified lines. Load reads a size-capped block of bytes, and
 * FromBytes rejects binary content, splits the text into lines, skips blank ones and hands each to
 * ParseLine. ParseLine tells display lines from register lines by where the first colon falls, and
 * sorts register lines into kinds by command and register. The query methods then scan the stored
 * lines. Every failure returns nothing and leaves a sentence for the user in `error`.
 */
#include "device/settingsfile.h"

#include <QFile>
#include <QFileInfo>

#include "device/device.h"
#include "device/session.h"
#include "link/protocol.h"
#include "link/safefile.h"

namespace {

// The first colon of a display line must sit at position 1 to 3.
constexpr int kMaxDepthDigits = 3;

// Text files hold no control characters beyond tabs and line ends (a form feed is allowed too: an
// editor may leave one); anything else means the file is not a settings file.
bool IsBinary(const QByteArray& bytes)
{
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x20 up, including 0x7F and every byte above 0x7F, count as text.
        if (u < 0x20 && u != '\t' && u != '\r' && u != '\n' && u != '\f')
            return true;
    }
    return false;
}

// Lines end at CR, LF or CR LF.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        // A CR LF pair ends one line, so "a\r\nb" gives "a" and "b" with no blank line between
        // them.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // A final line end adds no empty line after it.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

TSettingsLine::Kind RegisterLineKind(const Tcommsobj& request)
{
    using Kind = TSettingsLine::Kind;
    const int reg = request.Register;
    // Writes to the calibration record are Calibration, writes to product select are Product, and
    // every other write is Value.
    if (request.Command == Command::Write) {
        if (reg == Register::CalibrationRecord)
            return Kind::Calibration;
        return reg == Register::ProductSelect ? Kind::Product : Kind::Value;
    }
    // Only Execute requests on the four product registers are Product; any other Execute is Other.
    if (request.Command == Command::Execute && (reg == Register::ProductAdd || reg == Register::ProductDelete ||
                                                reg == Register::ProductsClear || reg == Register::ProductRename))
        return Kind::Product;
    return Kind::Other;
}

QString NotASettingsFile(const QString& name, const QString& why)
{
    return QStringLiteral("\"%1\" is not a settings file: %2").arg(name, why);
}

} // namespace

QString TSettingsLine::DisplayText() const
{
    // With no colon, indexOf gives -1 and mid(0) keeps the whole text.
    const QString afterColon = text.mid(text.indexOf(u':') + 1);
    return afterColon.startsWith(u' ') ? afterColon.mid(1) : afterColon;
}

QString TSettingsFile::RegisterLine(int command, int registerNumber, const QString& data)
{
    // The command is masked to one byte and the register to 16 bits, e.g. 0x1B100 becomes 0xB100.
    return Tcommsobj::NewRequest(command & 0xFF, registerNumber & 0xFFFF, data).Format();
}

std::optional<TSettingsLine> TSettingsFile::ParseLine(const QString& text, int number)
{
    TSettingsLine line;
    line.number = number;
    line.text = text;
    const qsizetype colon = text.indexOf(u':');
    // The digit check is needed because toInt also accepts forms such as "+1" or " 1". A depth of
    // 0 is refused, and "12:FOO" gives depth 12.
    if (colon >= 1 && colon <= kMaxDepthDigits) {
        bool isNumber = false;
        line.depth = text.left(colon).toInt(&isNumber);
        bool digitsOnly = true;
        for (qsizetype i = 0; i < colon; ++i)
            digitsOnly = digitsOnly && text.at(i).isDigit();
        if (!isNumber || !digitsOnly || line.depth < 1)
            return std::nullopt;
        line.kind = TSettingsLine::Kind::Display;
        return line;
    }
    // A colon beyond position 3 makes a register line, which the request parser must also accept.
    if (colon < 0 || !line.request.Parse(text))
        return std::nullopt;
    line.kind = RegisterLineKind(line.request);
    return line;
}

std::optional<TSettingsFile> TSettingsFile::FromBytes(const QByteArray& bytes, const QString& name, QString& error)
{
    if (IsBinary(bytes)) {
        error = NotASettingsFile(name, QStringLiteral("it holds binary data."));
        return std::nullopt;
    }
    TSettingsFile file;
    // Latin-1 maps each byte to one character, so decoding cannot fail.
    const QStringList texts = SplitLines(QString::fromLatin1(bytes));
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i).trimmed().isEmpty())
            continue;
        // Line numbers count blank lines too, so they match the file as the user sees it.
        std::optional<TSettingsLine> line = ParseLine(texts.at(i), i + 1);
        if (!line) {
            error = NotASettingsFile(name, QStringLiteral("line %1 is neither a menu line nor a register line:\n%2")
                                               .arg(i + 1)
                                               .arg(texts.at(i).left(80)));
            return std::nullopt;
        }
        file.m_lines.push_back(std::move(*line));
    }
    if (file.m_lines.empty()) {
        error = NotASettingsFile(name, QStringLiteral("it holds no settings."));
        return std::nullopt;
    }
    return file;
}

std::optional<TSettingsFile> TSettingsFile::Load(const QString& path, QString& error)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Could not read \"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Read no more than the limit allows, whatever size the file claims.
    const QByteArray bytes = SafeFile::ReadAtMost(file, kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Could not read \"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (bytes.size() > kMaxFileBytes) {
        error = NotASettingsFile(name, QStringLiteral("it is larger than %1 MB.").arg(kMaxFileBytes / (1024 * 1024)));
        return std::nullopt;
    }
    return FromBytes(bytes, name, error);
}

bool TSettingsFile::Holds(TSettingsLine::Kind kind) const
{
    for (const TSettingsLine& line : m_lines) {
        if (line.kind == kind)
            return true;
    }
    return false;
}

bool TSettingsFile::HasCalibrationLine() const
{
    return Holds(TSettingsLine::Kind::Calibration);
}

bool TSettingsFile::RecreatesProducts() const
{
    for (const TSettingsLine& line : m_lines) {
        // Only a product delete counts; adds or renames alone keep the existing totals.
        if (line.kind == TSettingsLine::Kind::Product && line.request.Command == Command::Execute &&
            line.request.Register == Register::ProductDelete)
            return true;
    }
    return false;
}

TAccessLevel TSettingsFile::NeededAccessLevel() const
{
    // A calibration line needs full setup, and everything else safe setup.
    return HasCalibrationLine() ? TAccessLevel::Full : TAccessLevel::Safe;
}
