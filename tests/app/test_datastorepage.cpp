// The Data Store page of the main window: reaching it, the serial numbers of the stored files,
// paging through a selection with flagged records in red, and extracting a selection to a CSV file
// and to a printer (a PDF file, read back with pdftotext). The files are written as an upload
// writes them; the user's answers are scripted.

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include "app/datastorepage.h"
#include "app/radiogroup.h"
#include "common/mainwindowfixture.h"
#include "common/qtprinters.h"
#include "datastore/dsdfileio.h"
#include "datastore/dsdfolder.h"
#include "datastore/dsdline.h"

namespace {

QByteArray Ini(const QByteArray& options = "ShowDataStore=1\n")
{
    return "[Options]\nFirstRun=0\n" + options + "[DataStore]\nFontSize=16\nLeftMargin=3\n";
}

// Record `k`: two a day from 1 March 2024, at 09:00:00 and 15:30:00.
QString Record(uint32_t k)
{
    return QString("%1,202403%2,%3,%4,kg,GROSS")
        .arg(k)
        .arg(1 + (k - 1) / 2, 2, 10, QChar('0'))
        .arg(k % 2 ? "090000" : "153000")
        .arg(1000 + k);
}

class DataStorePage : public MainWindowTest
{
protected:
    void SetUp() override { Install(Ini()); }

    // The file of `serial` with records 1..count as an upload writes it (scrambled, with its end
    // marker), `alter` applied to its plain lines first.
    void WriteStore(const QString& serial, uint32_t count, const std::function<void(QList<QByteArray>&)>& alter = {})
    {
        ASSERT_TRUE(Dsd::CreateDataStoreFolder(dir.path()));
        QList<QByteArray> lines;
        for (uint32_t k = 1; k <= count; ++k)
            lines << Dsd::FormatLine(k, Record(k), false).bytes;
        lines << Dsd::FormatLine(count, Dsd::EndMarkerText(count), false).bytes;
        if (alter)
            alter(lines);
        QByteArray bytes;
        for (QByteArray line : lines) {
            Dsd::ScrambleLine(line.data(), size_t(line.size()));
            bytes += line + '\n';
        }
        WriteFile(Dsd::DsdIsnToDataStoreName(Dsd::DataStoreFolder(dir.path()), serial), bytes);
    }

    TDataStorePage& Page() const { return *window->findChild<TDataStorePage*>(); }
    // The page brought to the front, as the user's click on its tab.
    void ShowPage() { Pages()->setCurrentWidget(Page().Page()); }
    // The record numbers the witness box shows (a flagged record by its flags).
    QStringList Shown() const
    {
        QStringList numbers;
        for (const QString& line : Page().WitnessText().split('\n', Qt::SkipEmptyParts))
            numbers << line.section(',', 0, 0);
        return numbers;
    }
    void SelectNumbers(const QString& from, const QString& to)
    {
        Page().DsdRecordRadioFromTo->SetItemIndex(1);
        Page().DsdFrom->setText(from);
        Page().DsdTo->setText(to);
    }
    void SelectDays(int fromDay, QTime fromTime, int toDay, QTime toTime)
    {
        Page().DsdRecordRadioFromTo->SetItemIndex(2);
        Page().DsdDateFrom->setDate(QDate(2024, 3, fromDay));
        Page().DsdTimeFrom->setTime(fromTime);
        Page().DsdDateTo->setDate(QDate(2024, 3, toDay));
        Page().DsdTimeTo->setTime(toTime);
    }
};

} // namespace

TEST(DataStorePageReach, TheKeyKeepsThePage)
{
    for (const bool kept : {false, true}) {
        MainWindowRig rig;
        rig.Install(Ini(kept ? "ShowDataStore=1\n" : ""));
        rig.OpenWindow();
        EXPECT_EQ(rig.Tabs().contains("Data Store"), kept);
    }
}

TEST_F(DataStorePage, ListsTheSerialNumbersAndPagesThroughTheRecords)
{
    WriteStore("1234", 40);
    WriteStore("77", 3);
    OpenWindow();
    ShowPage();
    QStringList listed;
    for (int i = 0; i < Page().DsdIsn->count(); ++i)
        listed << Page().DsdIsn->itemText(i);
    EXPECT_EQ(listed, (QStringList{"        77", "      1234"}));
    EXPECT_TRUE(Page().DsdOldestUploadedRec->text().startsWith("1,"));
    EXPECT_TRUE(Page().DsdNewestUploadedRec->text().startsWith("3,"));
    EXPECT_EQ(Shown(), (QStringList{"1", "2", "3"}));

    Page().DsdIsn->setCurrentIndex(1);
    EXPECT_TRUE(Page().DsdNewestUploadedRec->text().startsWith("40,"));
    const QStringList first = Shown();
    ASSERT_GE(first.size(), 3);
    ASSERT_LT(first.size(), 40) << "the witness box is too tall for this test";
    EXPECT_EQ(first.first(), "1");
    Page().DsdScrollNewestBitBtn->click();
    EXPECT_EQ(Shown().last(), "40");
    Page().DsdScrollNextBitBtn->click();
    EXPECT_EQ(Shown().last(), "40");

    SelectNumbers("11", "13");
    Page().DsdView->click();
    EXPECT_EQ(Shown(), (QStringList{"11", "12", "13"}));
    SelectNumbers("41", "4294967295");
    Page().DsdView->click();
    EXPECT_EQ(Shown(), QStringList{});
    EXPECT_FALSE(Page().DsdFrom->isReadOnly());
}

TEST_F(DataStorePage, ShowsFlaggedRecordsAndAMissingEndMarkerInRed)
{
    WriteStore("1234", 5, [](QList<QByteArray>& lines) {
        lines[3].replace("1004", "1904"); // record 4's weight edited
        lines.removeLast();               // the end marker gone
    });
    OpenWindow();
    ShowPage();
    EXPECT_EQ(Shown(), (QStringList{"1", "2", "3", "*****", "5", "*****"}));
    QStringList colours;
    for (QTextBlock block = Page().DsdWitnessBox->document()->begin(); block.isValid(); block = block.next())
        colours << (block.begin().fragment().charFormat().foreground().color() == Qt::red ? "red" : "black");
    EXPECT_EQ(colours, (QStringList{"black", "black", "black", "red", "black", "red"}));
    EXPECT_EQ(Page().WitnessText().split('\n').last(), "*****,TAMPER: FILE INCOMPLETE");
}
