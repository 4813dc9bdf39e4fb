/*
 * Keeps the program's config.ini in an IniDocument and serves each setting through typed getters
 * and setters built on a table of section, key and fallback entries. A read parses the stored text
 * and falls back to the entry's default when the value is missing or unparsable. A setter writes
 * only when the new value differs from what a read would give, so an untouched file keeps its
 * bytes. The bytes last loaded or written are remembered; WriteBack, called from the destructor,
 * saves only when the document changed, and merges into the disk copy when another program edited
 * it meanwhile. The TestPage settings hold a send history as numbered keys with escaped lines.
 */
#include "app/dmViewer.h"

#include <QFileInfo>
#include <QUrl>

#include "link/logcategories.h"

namespace {

// key is a QString so that keys built at run time, such as "Comment%1" and the model image keys,
// fit the same helpers.
struct TextKey
{
    const char* section;
    QString key;
    QString fallback;
};

struct IntKey
{
    const char* section;
    const char* key;
    int fallback;
};

struct FlagKey
{
    const char* section;
    const char* key;
    bool fallback;
};

// Each entry pairs a section and key with the value a read returns when the key is absent or, for
// numbers and flags, unreadable.
const IntKey kConnectionType{"Connection", "ConnectionType", 0};
const TextKey kSerialPort{"Connection", "SerialPort", "COM1"};
const IntKey kBaudRate{"Connection", "BaudRate", 9600};
const IntKey kDataBits{"Connection", "DataBits", 8};
const IntKey kStopBits{"Connection", "StopBits", 1};
const IntKey kParityBits{"Connection", "ParityBits", 0};
const IntKey kSerialAddress{"Connection", "SerialAddress", 0};
const IntKey kSerialCable{"Connection", "SerialCable", 0};
const TextKey kTcpHostname{"Connection", "TcpHostname", {}};
const IntKey kTcpPort{"Connection", "TcpPort", 0};
const IntKey kTcpTimeout{"Connection", "TcpTimeout", 70};
const IntKey kSerTimeout{"Comms", "SerTimeout", 20};
const FlagKey kReadAllSettings{"Options", "ReadAllSettings", true};
const FlagKey kAllowSaveBlock{"Options", "AllowSaveBlock", false};
const FlagKey kFirstRun{"Options", "FirstRun", true};
const FlagKey kFastZellink{"Options", "FastZellink", false};
const FlagKey kAsFoundBackup{"Options", "AsFoundBackup", true};
const FlagKey kShowDataStore{"Options", "ShowDataStore", false};
const FlagKey kAutoReconnect{"Options", "AutoReconnect", false};
const IntKey kCurrentLang{"Language", "CurrentLang", 1};
const TextKey kFinderAddress{"DeviceFinder", "Address", "192.168.1.255"};
const TextKey kCsvDir{"DataStore", "CsvDir", {}};
const IntKey kFontSize{"DataStore", "FontSize", 10};
const IntKey kLeftMargin{"DataStore", "LeftMargin", 8};
const TextKey kViewerName{"About", "ViewerName", "V850 Viewer"};
const TextKey kCopyright{"About", "Copyright", {}};
const TextKey kLogo{"About", "Logo", {}};
const TextKey kHelpFile{"About", "HelpFile", {}};
const TextKey kFormIcon{"Images", "FormIcon", {}};
const TextKey kInstrument{"Images", "Instrument", "panel.jpg"};

// The ConnectionType value that ReplyTimeoutTicks treats as TCP, and the one RunDeviceFinder
// stores.
const int kConnectionTcp = 1;

QString Text(const IniDocument& doc, const TextKey& key)
{
    return doc.Value(key.section, key.key, key.fallback);
}

int Integer(const IniDocument& doc, const IntKey& key)
{
    bool ok = false;
    // toInt fails on a missing or non-numeric value, such as "abc", and both cases give the
    // fallback.
    const int value = doc.Value(key.section, key.key).toInt(&ok);
    return ok ? value : key.fallback;
}

bool Flag(const IniDocument& doc, const FlagKey& key)
{
    const QString value = doc.Value(key.section, key.key);
    // "1" and "true" in any case read as true, "0" and "false" as false. Anything else, such as
    // "yes", gives the fallback.
    if (value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (value == QLatin1String("0") || value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return key.fallback;
}

// An empty name stays empty: the bare folder is no file, and a caller testing for the file must not find one.
QString FileName(const IniDocument& doc, const QString& folder, const TextKey& key)
{
    const QString name = Text(doc, key);
    return name.isEmpty() ? QString() : folder + name;
}

// A value equal to the current one (the default included) is no change, so the file keeps its bytes.
void SetText(IniDocument& doc, const TextKey& key, const QString& value)
{
    if (Text(doc, key) != value.trimmed())
        doc.SetValue(key.section, key.key, value);
}

void SetInteger(IniDocument& doc, const IntKey& key, int value)
{
    // The comparison is against Integer's reading, so writing the fallback to an absent key
    // changes nothing: SetBaudRate(9600) with no BaudRate key adds no line.
    if (Integer(doc, key) != value)
        doc.SetValue(key.section, key.key, QString::number(value));
}

void SetFlag(IniDocument& doc, const FlagKey& key, bool value)
{
    if (Flag(doc, key) != value)
        doc.SetValue(key.section, key.key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

TdatViewer::TdatViewer(const QString& programDir) : TdatViewer(TFileLocations::Beside(programDir)) {}

TdatViewer::TdatViewer(const TFileLocations& locations) : m_locations(locations)
{
    // A config.ini that exists but cannot be read (or is too large to be one) counts as absent, so it is
    // never overwritten.
    m_iniPresent = m_locations.PrepareUserFolders(&m_loadError) && QFileInfo(IniPath()).isFile() &&
                   m_doc.Load(IniPath(), &m_loadError);
    // This is the baseline that WriteBack compares against to tell whether anything changed during
    // the run.
    m_writtenBytes = m_doc.ToBytes();
}

TdatViewer::~TdatViewer()
{
    QString error;
    // A destructor cannot report to its caller, so a failed save is only logged.
    if (!WriteBack(&error))
        qCWarning(lcApp).noquote() << error;
}

QString TdatViewer::IniPath() const
{
    return m_locations.ConfigFile();
}

bool TdatViewer::WriteBack(QString* error)
{
    // Without a loaded config.ini nothing is ever written, and an unchanged document costs no disk
    // write.
    if (!m_iniPresent || m_doc.ToBytes() == m_writtenBytes)
        return true;
    IniDocument onDisk;
    // If the disk copy cannot be loaded or still matches the baseline, the document in memory is
    // saved as it stands.
    if (onDisk.Load(IniPath()) && onDisk.ToBytes() != m_writtenBytes) {
        // Someone edited the file during the run: keep their edits and lay only our changes over them.
        const IniDocument base = IniDocument::FromBytes(m_writtenBytes);
        for (const QString& section : m_doc.Sections()) {
            for (const QString& key : m_doc.Keys(section)) {
                const QString value = m_doc.Value(section, key);
                // A key counts as ours only if it is new or differs from what was last written. If
                // another program changed BaudRate while this run changed TcpPort, the disk's
                // BaudRate stays and TcpPort is laid over it.
                if (!base.HasKey(section, key) || base.Value(section, key) != value)
                    onDisk.SetValue(section, key, value);
            }
        }
        m_doc = onDisk;
    }
    const QByteArray bytes = m_doc.ToBytes();
    if (!m_doc.Save(IniPath(), error))
        return false;
    // The saved bytes become the new baseline, so a second WriteBack with no further changes
    // writes nothing.
    m_writtenBytes = bytes;
    return true;
}

int TdatViewer::ConnectionType() const
{
    return Integer(m_doc, kConnectionType);
}
void TdatViewer::SetConnectionType(int value)
{
    SetInteger(m_doc, kConnectionType, value);
}
QString TdatViewer::SerialPort() const
{
    return Text(m_doc, kSerialPort);
}
void TdatViewer::SetSerialPort(const QString& value)
{
    SetText(m_doc, kSerialPort, value);
}
int TdatViewer::BaudRate() const
{
    return Integer(m_doc, kBaudRate);
}
void TdatViewer::SetBaudRate(int value)
{
    SetInteger(m_doc, kBaudRate, value);
}
int TdatViewer::DataBits() const
{
    return Integer(m_doc, kDataBits);
}
void TdatViewer::SetDataBits(int value)
{
    SetInteger(m_doc, kDataBits, value);
}
int TdatViewer::StopBits() const
{
    return Integer(m_doc, kStopBits);
}
void TdatViewer::SetStopBits(int value)
{
    SetInteger(m_doc, kStopBits, value);
}
int TdatViewer::ParityBits() const
{
    return Integer(m_doc, kParityBits);
}
void TdatViewer::SetParityBits(int value)
{
    SetInteger(m_doc, kParityBits, value);
}
int TdatViewer::SerialAddress() const
{
    return Integer(m_doc, kSerialAddress);
}
void TdatViewer::SetSerialAddress(int value)
{
    SetInteger(m_doc, kSerialAddress, value);
}
int TdatViewer::SerialCable() const
{
    return Integer(m_doc, kSerialCable);
}
void TdatViewer::SetSerialCable(int value)
{
    SetInteger(m_doc, kSerialCable, value);
}
QString TdatViewer::TcpHostname() const
{
    return Text(m_doc, kTcpHostname);
}
void TdatViewer::SetTcpHostname(const QString& value)
{
    SetText(m_doc, kTcpHostname, value);
}
int TdatViewer::TcpPort() const
{
    return Integer(m_doc, kTcpPort);
}
void TdatViewer::SetTcpPort(int value)
{
    SetInteger(m_doc, kTcpPort, value);
}
int TdatViewer::TcpTimeout() const
{
    return Integer(m_doc, kTcpTimeout);
}
void TdatViewer::SetTcpTimeout(int value)
{
    SetInteger(m_doc, kTcpTimeout, value);
}

int TdatViewer::SerTimeout() const
{
    return Integer(m_doc, kSerTimeout);
}
void TdatViewer::SetSerTimeout(int value)
{
    SetInteger(m_doc, kSerTimeout, value);
}

int TdatViewer::ReplyTimeoutTicks() const
{
    // TCP uses TcpTimeout (default 70); any other connection type uses SerTimeout (default 20).
    return ConnectionType() == kConnectionTcp ? TcpTimeout() : SerTimeout();
}

bool TdatViewer::ReadAllSettings() const
{
    return Flag(m_doc, kReadAllSettings);
}
void TdatViewer::SetReadAllSettings(bool value)
{
    SetFlag(m_doc, kReadAllSettings, value);
}
bool TdatViewer::AllowSaveBlock() const
{
    return Flag(m_doc, kAllowSaveBlock);
}
void TdatViewer::SetAllowSaveBlock(bool value)
{
    SetFlag(m_doc, kAllowSaveBlock, value);
}
bool TdatViewer::FirstRun() const
{
    return Flag(m_doc, kFirstRun);
}
void TdatViewer::SetFirstRun(bool value)
{
    SetFlag(m_doc, kFirstRun, value);
}
bool TdatViewer::FastZellink() const
{
    return Flag(m_doc, kFastZellink);
}
void TdatViewer::SetFastZellink(bool value)
{
    SetFlag(m_doc, kFastZellink, value);
}

// These three have no setters here; they come only from the file or their defaults.
bool TdatViewer::AsFoundBackup() const
{
    return Flag(m_doc, kAsFoundBackup);
}

bool TdatViewer::ShowDataStore() const
{
    return Flag(m_doc, kShowDataStore);
}

bool TdatViewer::AutoReconnect() const
{
    return Flag(m_doc, kAutoReconnect);
}

int TdatViewer::CurrentLang() const
{
    return Integer(m_doc, kCurrentLang);
}
void TdatViewer::SetCurrentLang(int value)
{
    SetInteger(m_doc, kCurrentLang, value);
}

QString TdatViewer::DeviceFinderAddress() const
{
    return Text(m_doc, kFinderAddress);
}
void TdatViewer::SetDeviceFinderAddress(const QString& value)
{
    SetText(m_doc, kFinderAddress, value);
}

QString TdatViewer::CsvDir() const
{
    return Text(m_doc, kCsvDir);
}
void TdatViewer::SetCsvDir(const QString& value)
{
    SetText(m_doc, kCsvDir, value);
}
int TdatViewer::FontSize() const
{
    return Integer(m_doc, kFontSize);
}
void TdatViewer::SetFontSize(int value)
{
    SetInteger(m_doc, kFontSize, value);
}
int TdatViewer::LeftMargin() const
{
    return Integer(m_doc, kLeftMargin);
}
void TdatViewer::SetLeftMargin(int value)
{
    SetInteger(m_doc, kLeftMargin, value);
}

QString TdatViewer::ViewerName() const
{
    return Text(m_doc, kViewerName);
}

QString TdatViewer::Comment(int number) const
{
    // Only Comment1 to Comment6 are looked up. Any other number gives an empty string without
    // reading the document.
    if (number < 1 || number > 6)
        return {};
    return Text(m_doc, {"About", QStringLiteral("Comment%1").arg(number), {}});
}

QString TdatViewer::Copyright() const
{
    return Text(m_doc, kCopyright);
}
QString TdatViewer::LogoFile() const
{
    return FileName(m_doc, m_locations.SharedDir(), kLogo);
}
QString TdatViewer::HelpFile() const
{
    return FileName(m_doc, m_locations.SharedDir(), kHelpFile);
}

QString TdatViewer::FormIconFile() const
{
    return FileName(m_doc, m_locations.SharedDir(), kFormIcon);
}
QString TdatViewer::InstrumentImageFile() const
{
    return FileName(m_doc, m_locations.SharedDir(), kInstrument);
}

QString TdatViewer::ModelImageFile(const QString& model, const QString& regionCode) const
{
    // The fourth character is replaced, so a model needs at least four characters. "AB12C" with
    // region "03" gives key "AB1xCUS", and with any other region "AB1xCROW". An absent key falls
    // back to "panel.jpg".
    if (model.size() <= 3)
        return {};
    QString key = model;
    key[3] = QLatin1Char('x');
    key += regionCode == QLatin1String("03") ? QLatin1String("US") : QLatin1String("ROW");
    return FileName(m_doc, m_locations.SharedDir(), {"Images", key, "panel.jpg"});
}

// ---------------------------------------------------------------- TestPage

namespace {

// kMaxHistoryKeys bounds both history loops, so a file with unbroken numbering still ends the
// scan.
const FlagKey kShowDecoded{"TestPage", "ShowDecoded", false};
const char* const kTestPageSection = "TestPage";
const char* const kHistoryKey = "History%1";
constexpr int kMaxHistoryKeys = 1000; // far beyond any history kept

// The INI document trims values and cannot hold a line break: such characters are escaped.
QString EscapeLine(const QString& line)
{
    // Control characters, '%' and a space at either end become "%" plus two hex digits. A tab
    // becomes "%09" and "%" becomes "%25", which QUrl::fromPercentEncoding in SendHistory turns
    // back.
    QString text;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        const bool edgeBlank = c == QLatin1Char(' ') && (i == 0 || i == line.size() - 1);
        if (c.unicode() < 0x20 || c == QLatin1Char('%') || edgeBlank)
            text += QString::asprintf("%%%02X", c.unicode());
        else
            text += c;
    }
    return text;
}

} // namespace

bool TdatViewer::ShowDecoded() const
{
    return Flag(m_doc, kShowDecoded);
}

void TdatViewer::SetShowDecoded(bool value)
{
    SetFlag(m_doc, kShowDecoded, value);
}

QStringList TdatViewer::SendHistory() const
{
    QStringList lines;
    for (int n = 1; n <= kMaxHistoryKeys; ++n) {
        const QString key = QString::fromLatin1(kHistoryKey).arg(n);
        // The scan ends at the first missing key. Empty values, left by SetSendHistory for cleared
        // slots, are skipped but do not end it.
        if (!m_doc.HasKey(kTestPageSection, key))
            break;
        const QString line = QUrl::fromPercentEncoding(m_doc.Value(kTestPageSection, key).toUtf8());
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// Keys beyond the lines given are emptied, not left to come back.
void TdatViewer::SetSendHistory(const QStringList& lines)
{
    for (int n = 1; n <= kMaxHistoryKeys; ++n) {
        const QString key = QString::fromLatin1(kHistoryKey).arg(n);
        // Past the given lines the loop stops at the first absent key. With three stored lines and
        // two given, History3 is set to empty, which SendHistory skips, and the absent History4
        // ends the loop.
        if (n > lines.size() && !m_doc.HasKey(kTestPageSection, key))
            break;
        const QString value = n <= lines.size() ? EscapeLine(lines.at(n - 1)) : QString();
        // Only slots whose value changes are written, so an unchanged history leaves the file's
        // bytes as they were.
        if (m_doc.Value(kTestPageSection, key) != value)
            m_doc.SetValue(kTestPageSection, key, value);
    }
}
