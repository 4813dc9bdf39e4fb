// config.ini: read as a document that must give back every byte it was read from, changed and read
// again, and read by the configuration store through every getter; the Test page's history written
// and read back.

#include <QFile>

#include "app/dmViewer.h"
#include "fuzz/fuzzfiles.h"
#include "fuzz/fuzztarget.h"
#include "link/inidocument.h"

namespace {

// Calls each listed getter and discards the result, so the store's reading of every one of these
// keys runs on whatever the fuzzed file holds.
void ReadEverything(const TdatViewer& config)
{
    (void)config.ConnectionType(), (void)config.SerialPort(), (void)config.BaudRate(), (void)config.DataBits();
    (void)config.StopBits(), (void)config.ParityBits(), (void)config.SerialAddress(), (void)config.SerialCable();
    (void)config.TcpHostname(), (void)config.TcpPort(), (void)config.TcpTimeout(), (void)config.SerTimeout();
    (void)config.ReplyTimeoutTicks(), (void)config.ReadAllSettings(), (void)config.AllowSaveBlock();
    (void)config.FirstRun(), (void)config.FastZellink(), (void)config.AsFoundBackup(), (void)config.ShowDataStore();
    (void)config.CurrentLang(), (void)config.DeviceFinderAddress(), (void)config.CsvDir(), (void)config.FontSize();
    (void)config.LeftMargin(), (void)config.ViewerName(), (void)config.Copyright(), (void)config.LogoFile();
    (void)config.HelpFile(), (void)config.FormIconFile(), (void)config.InstrumentImageFile();
    (void)config.ShowDecoded();
    // Comment numbers 0 to 7, eight calls in all.
    for (int n = 0; n <= 7; ++n)
        (void)config.Comment(n);
    (void)config.ModelImageFile(QStringLiteral("N760A"), QStringLiteral("03"));
}

void Run(const QByteArray& input)
{
    IniDocument doc = IniDocument::FromBytes(input);
    // Any input, malformed or not, must come back byte for byte when nothing was changed.
    FuzzCheck(doc.ToBytes() == input, "the document gives back the bytes it was read from");
    for (const QString& section : doc.Sections())
        for (const QString& key : doc.Keys(section))
            (void)doc.Value(section, key);
    // The CR and LF inside the value must not split the line: the check below expects each to read
    // back as a space, "/dev/ttyUSB0  X".
    doc.SetValue(QStringLiteral("Connection"), QStringLiteral("SerialPort"), QStringLiteral("/dev/ttyUSB0\r\nX"));
    // Non-ASCII text must survive being written out as bytes and read again unchanged.
    doc.SetValue(QStringLiteral("Fuzz"), QStringLiteral("Text"), QStringLiteral("Gr\u00FC\u00DFe \u20AC"));
    const IniDocument again = IniDocument::FromBytes(doc.ToBytes());
    FuzzCheck(again.Value(QStringLiteral("Connection"), QStringLiteral("SerialPort")) ==
                  QLatin1String("/dev/ttyUSB0  X"),
              "a changed value reads back");
    FuzzCheck(again.Value(QStringLiteral("Fuzz"), QStringLiteral("Text")) == QStringLiteral("Gr\u00FC\u00DFe \u20AC"),
              "a new value reads back");

    FuzzFile(QStringLiteral("config.ini"), input);
    // The entries hold a leading space, a percent sign, a tab, CR LF and a semicolon, characters a
    // line of config.ini could otherwise misread.
    const QStringList history{QStringLiteral(" 20110000:"), QStringLiteral("%41\t\r\n;")};
    {
        // The inner scope ends this store before the second one reads the folder, so the second
        // sees only what WriteBack put there.
        TdatViewer config(FuzzFolder());
        ReadEverything(config);
        // Without config.ini present the history round trip is not checked.
        if (!config.IniPresent())
            return;
        config.SetSendHistory(history);
        if (!config.WriteBack())
            return;
    }
    TdatViewer config(FuzzFolder());
    FuzzCheck(config.SendHistory() == history, "the history reads back as written");
}

// The config.ini the program ships, and a short one with a byte order mark and CR LF.
std::vector<QByteArray> Seeds()
{
    QFile file(QStringLiteral(N7_SOURCE_DIR "/resources/config.ini"));
    // A file that cannot be opened gives an empty seed.
    const QByteArray shipped = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Byte order mark, CR LF endings, spaces around "=", a comment line and a percent-escaped
    // history entry.
    return {shipped, "\xEF\xBB\xBF[Connection]\r\nSerialPort = COM3\r\nBaudRate=19200\r\n; "
                     "note\r\n[TestPage]\r\nHistory1=%2520110000:\r\n"};
}

} // namespace

N7_FUZZ_TARGET(configini, Run, Seeds)
