#include <memory>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/dmViewer.h"
#include "common/qtprinters.h"
#include "common/testfiles.h"

// The technician edits config.ini while the program runs; the program changed other values.
// Writing back at exit must keep both.
TEST(ConfigEditedDuringTheRun, KeepsTheEditsAndTheChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    WriteFile(path, "[Connection]\r\nBaudRate=9600\r\nSerialPort=COM1\r\n\r\n[About]\r\nViewerName=Bench\r\n");
    {
        TdatViewer config(dir.path());
        config.SetBaudRate(19200);
        config.SetCsvDir("/srv/extracts");
        WriteFile(path, "; tuned by hand\r\n[Connection]\r\nBaudRate=9600\r\nSerialPort=/dev/ttyUSB3\r\n\r\n"
                        "[About]\r\nViewerName=Line 4\r\n[Images]\r\nN7-x10ROW=line4.jpg\r\n");
    }
    EXPECT_EQ(ReadFile(path), "; tuned by hand\r\n[Connection]\r\nBaudRate=19200\r\nSerialPort=/dev/ttyUSB3\r\n\r\n"
                              "[About]\r\nViewerName=Line 4\r\n[Images]\r\nN7-x10ROW=line4.jpg\r\n\r\n"
                              "[DataStore]\r\nCsvDir=/srv/extracts\r\n");

    // A second write in the same run starts from the merged file and still keeps later edits.
    TdatViewer config(dir.path());
    EXPECT_EQ(config.SerialPort(), "/dev/ttyUSB3");
    config.SetSerialAddress(5);
    ASSERT_TRUE(config.WriteBack());
    WriteFile(path, ReadFile(path).replace("ViewerName=Line 4", "ViewerName=Line 5"));
    config.SetSerialAddress(6);
    ASSERT_TRUE(config.WriteBack());
    const QByteArray bytes = ReadFile(path);
    EXPECT_TRUE(bytes.contains("ViewerName=Line 5\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("SerialAddress=6\r\n")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("SerialAddress=5")) << bytes.toStdString();
}
