#include <QStringEncoder>
#include <gtest/gtest.h>

#include "link/inidocument.h"

namespace {

QByteArray Utf16(const QString& text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding);
    return QByteArray(encoder(text));
}

} // namespace

// A file saved as UTF-16 with its byte order mark (as some Windows editors do) is read with its keys,
// written back unchanged when nothing changed, and stays UTF-16 when a value changes or a key is added.
TEST(IniDocumentUtf16, ReadsAndWritesBothByteOrders)
{
    const QString text = QString::fromUtf8("[About]\r\nViewerName=Wägesystem ✓\r\n[Connection]\r\nBaudRate=9600\r\n");
    const QString changed = QString::fromUtf8("[About]\r\nViewerName=Wägesystem ✓\r\n[Connection]\r\nBaudRate=19200\r\n"
                                              "SerialPort=/dev/ttyÜSB0\r\n");
    struct Case
    {
        QByteArray bom;
        QStringConverter::Encoding encoding;
    };
    for (const Case& c : {Case{"\xFF\xFE", QStringConverter::Utf16LE}, Case{"\xFE\xFF", QStringConverter::Utf16BE}}) {
        const QByteArray bytes = c.bom + Utf16(text, c.encoding);
        IniDocument doc = IniDocument::FromBytes(bytes);
        EXPECT_EQ(doc.Value("About", "ViewerName"), QString::fromUtf8("Wägesystem ✓"));
        EXPECT_EQ(doc.Value("connection", "baudrate"), "9600");
        EXPECT_EQ(doc.ToBytes(), bytes);

        doc.SetValue("Connection", "BaudRate", "19200");
        doc.SetValue("Connection", "SerialPort", QString::fromUtf8("/dev/ttyÜSB0"));
        EXPECT_EQ(doc.ToBytes(), c.bom + Utf16(changed, c.encoding));
    }
}

// Bytes that only start like UTF-16 are kept as they are, like any other file.
TEST(IniDocumentUtf16, DamagedUtf16IsKeptByteForByte)
{
    const QByteArray start = QByteArray("\xFF\xFE") + Utf16("[A]\r\nK=1\r\n", QStringConverter::Utf16LE);
    for (const QByteArray& damaged :
         {start + 'x', start + QByteArray("\x00\xD8\x41\x00", 4)}) { // odd length; lone surrogate
        EXPECT_EQ(IniDocument::FromBytes(damaged).ToBytes(), damaged);
    }
}

// A file taken byte by byte although it starts with a UTF-16 mark keeps its keys once changed:
// what is written must not then read as UTF-16 (which would show none of them).
TEST(IniDocumentUtf16, AFalseMarkNeverTurnsAChangedFileIntoUtf16)
{
    // Of odd length, so not UTF-16; values of either length make it even or leave it odd.
    const QByteArray marked = QByteArray("\xFF\xFE") + "; saved by hand.\r\n[Connection]\r\nBaudRate=9600\r\n";
    for (const QByteArray& bytes : {marked, marked + "; \xE4\xE4\r\n"}) { // the second in Windows-1252
        IniDocument doc = IniDocument::FromBytes(bytes);
        ASSERT_EQ(doc.ToBytes(), bytes);
        ASSERT_EQ(doc.Value("Connection", "BaudRate"), "9600");
        for (const char* value : {"1", "12", "123"}) {
            doc.SetValue("Connection", "SerialPort", value);
            const IniDocument again = IniDocument::FromBytes(doc.ToBytes());
            EXPECT_EQ(again.Value("Connection", "BaudRate"), "9600") << value;
            EXPECT_EQ(again.Value("Connection", "SerialPort"), value);
            EXPECT_EQ(again.ToBytes(), doc.ToBytes()) << "and it stays as written";
        }
    }
}

// A byte order mark inside the file starts no section, whether the file reads as UTF-8 or as
// Windows-1252: the keys below it stay where they were when an edit changes which it reads as.
TEST(IniDocumentUtf16, AMarkInsideTheFileStartsNoSection)
{
    const QByteArray lines = "[TestPage]\r\n\xEF\xBB\xBF[Connection\r\nHistory2=b\r\n";
    for (const QByteArray& bytes : {lines, lines + "; \xFF\r\n"}) { // UTF-8, then Windows-1252
        const IniDocument doc = IniDocument::FromBytes(bytes);
        EXPECT_EQ(doc.Sections(), QStringList{"TestPage"});
        EXPECT_EQ(doc.Value("TestPage", "History2"), "b");
    }
}
