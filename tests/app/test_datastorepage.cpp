// The Data Store page of the main window: reaching it, the serial numbers of the stored files,
// paging through a selection with flagged records in red, and extracting a selection to a CSV file
// and to a printer (a PDF file, read back with pdftotext). The files are written as an upload
// writes them; the user's answers are scripted.

#include <tuple>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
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
#include "sim/simidentity.h"

namespace {

QByteArray Ini(const QByteArray& options = "ShowDataStore=1\n")
{
    // A font size above the largest the printer takes: it is limited, and written back so.
    return "[Options]\nFirstRun=0\n" + options + "[DataStore]\nFontSize=30\nLeftMargin=3\n";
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
    // The print dialog: the user prints to the PDF file `pdf` on `size` paper with margins of
    // 10 mm (a line longer than the paper is wide is cut, as on a text printer).
    void ScriptPrintToPdf(const QString& pdf, QPageSize::PageSizeId size = QPageSize::A3,
                          QPageLayout::Orientation orientation = QPageLayout::Landscape)
    {
        prompts.printDialogs.push_back([=](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageLayout(
                QPageLayout(QPageSize(size), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        });
    }
    // The printed text as pdftotext lays it out, a form feed after each page.
    static QString PrintedText(const QString& pdf)
    {
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-layout", pdf, "-"});
        if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0) {
            ADD_FAILURE() << "pdftotext (Debian package poppler-utils) could not read " << pdf.toStdString();
            return {};
        }
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
    // Its lines that hold text, without their margins.
    static QStringList PrintedLines(const QString& pdf)
    {
        QStringList lines;
        for (const QString& line : PrintedText(pdf).split('\n'))
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        return lines;
    }
    // Records 4 (2 March, 15:30) to 7 (4 March, 09:00) of a file of ten.
    void SelectMarchSecondNoonToFourthNoon() { SelectDays(2, QTime(12, 0), 4, QTime(12, 0)); }
    QString Last() const { return prompts.shown.isEmpty() ? QString() : prompts.shown.last().text; }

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

TEST(DataStorePageLanguage, TheSelectionsEntriesFollowTheLanguage)
{
    MainWindowRig rig;
    rig.Install(Ini() + "[Language]\nCurrentLang=2\n", MainWindowRig::kPanelFiles | MainWindowRig::kLanguageFile);
    rig.OpenWindow();
    const auto captions = [&] {
        QStringList texts;
        for (const QRadioButton* entry :
             rig.window->findChild<TDataStorePage*>()->DsdRecordRadioFromTo->findChildren<QRadioButton*>())
            texts << entry->text();
        return texts;
    };
    EXPECT_EQ(captions(), QStringList({"Alle", "Datensatznr.", "Datum/Uhrzeit"}));
    rig.Action("tbLang")->trigger();
    EXPECT_EQ(captions(), QStringList({"All", "Record Nº", "Date/Time"}));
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

TEST_F(DataStorePage, UploadOrRefreshUploadsTheInstrumentsRecordsAndShowsItsFile)
{
    WriteStore("77", 3);
    StartInstrument(1);
    const QString serial = QString::number(instrument->Module<SimIdentity>()->SerialNumber());
    OpenWindow();
    ShowPage();
    Connect();
    Page().DsdUploadOrRefresh->click();
    const QRegularExpression told("^Uploaded (\\d+) new records?\\.$");
    const QRegularExpressionMatch match = told.match(prompts.texts().value(prompts.texts().size() - 1));
    ASSERT_TRUE(match.hasMatch()) << prompts.texts().join("|").toStdString();
    EXPECT_EQ(Page().DsdIsn->count(), 2);
    EXPECT_EQ(Page().DsdIsn->currentText().trimmed(), serial) << "the file uploaded into is shown";
    EXPECT_EQ(Page().File().Count(), match.captured(1).toUInt());
    EXPECT_EQ(Page().File().FileFlags(), 0);
    EXPECT_EQ(window->statusBar()->currentMessage(), match.captured(0));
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

TEST_F(DataStorePage, ExtractsASelectionByDateToACsvFile)
{
    WriteStore("1234", 10);
    OpenWindow();
    ShowPage();
    SelectMarchSecondNoonToFourthNoon();
    const QString csv = dir.filePath("out/Instrument_1234.csv");
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    prompts.files.push_back(csv);
    Page().DsdExtractCsvBitBtn->click();
    EXPECT_EQ(Shown(), (QStringList{"4", "5", "6", "7"}));
    QStringList expected;
    for (uint32_t i = 3; i <= 6; ++i)
        expected << Page().File().RecordText(i) + "\r\n";
    EXPECT_EQ(QString::fromUtf8(ReadFile(csv)), expected.join(""));
    EXPECT_TRUE(expected.first().startsWith("4,"));
    EXPECT_EQ(Last(), "Succesfully extracted 4 records to\r\n" + QDir::toNativeSeparators(csv));
    EXPECT_EQ(config->CsvDir(), dir.filePath("out"));

    // One record: the singular; a range that holds none: a file without a record line.
    for (const auto& [from, to, text] : {std::tuple{"5", "5", "Succesfully extracted 1 record to"},
                                         std::tuple{"11", "4294967295", "Succesfully extracted 0 records to"}}) {
        SelectNumbers(from, to);
        prompts.files.push_back(csv);
        Page().DsdExtractCsvBitBtn->click();
        EXPECT_TRUE(Last().startsWith(text)) << Last().toStdString();
    }
    EXPECT_EQ(ReadFile(csv), "");
    // Cancel in the save dialog writes nothing.
    prompts.files.push_back("");
    const qsizetype shown = prompts.shown.size();
    Page().DsdExtractCsvBitBtn->click();
    EXPECT_EQ(prompts.shown.size(), shown + 1); // the dialog, no message
}

// Cancel in the progress window ends a CSV extraction after the record it was at; what was written
// stays.
TEST_F(DataStorePage, CancelInTheProgressWindowEndsAnExtraction)
{
    WriteStore("1234", 30000);
    OpenWindow();
    ShowPage();
    const QString csv = dir.filePath("Instrument_1234.csv");
    prompts.files.push_back(csv);
    prompts.progress.cancelAfterUpdates = 1;
    Page().DsdExtractCsvBitBtn->click();
    ASSERT_EQ(prompts.progress.shows.size(), 1);
    EXPECT_EQ(prompts.progress.shows[0],
              (QStringList{"Instrument Serial Number: 1234", "Extracting Records from 1 to 30000", "1"}));
    EXPECT_EQ(prompts.progress.updates, QStringList{"20000"});
    EXPECT_FALSE(prompts.progress.visible);
    EXPECT_EQ(Last(), "Extraction of records cancelled by request.");
    EXPECT_EQ(ReadFile(csv).count('\n'), 20000);
}

TEST_F(DataStorePage, PrintsASelectionByDateWithTheTamperBannerWhenAFlagIsSet)
{
    for (const bool tampered : {false, true}) {
        SCOPED_TRACE(tampered ? "tampered" : "clean");
        WriteStore("1234", 10, [tampered](QList<QByteArray>& lines) {
            if (tampered)
                lines[5].replace("1006", "1906"); // record 6's weight edited
        });
        if (!window) {
            OpenWindow();
            ShowPage();
        } else {
            // Without an instrument Upload/Refresh only says so; showing the page again reads the file.
            prompts.ExpectError("Com Port not open or instrument not connected");
            Page().DsdUploadOrRefresh->click();
            Pages()->setCurrentWidget(Child("TSDisplay"));
            ShowPage();
        }
        SelectMarchSecondNoonToFourthNoon();
        const QString pdf = dir.filePath(tampered ? "tampered.pdf" : "clean.pdf");
        ScriptPrintToPdf(pdf);
        Page().DsdExtractPrintBitBtn->click();
        EXPECT_EQ(Last(), "Succesfully extracted 4 records.");
        const QStringList printed = PrintedLines(pdf);
        ASSERT_GE(printed.size(), 6);
        const QLocale locale = QLocale::system();
        auto point = [&](int day) {
            return locale.toString(QDate(2024, 3, day), QLocale::ShortFormat) + " " +
                   locale.toString(QTime(12, 0), QLocale::LongFormat);
        };
        EXPECT_EQ(printed.first().simplified(),
                  "Instrument Serial Number:1234 Records " + point(2) + " to " + point(4));
        EXPECT_EQ(printed.contains("***** FILE SHOWS EVIDENCE OF TAMPERING *****"), tampered);
        EXPECT_TRUE(printed.last().startsWith("Report Date:")) << printed.last().toStdString();
        EXPECT_TRUE(printed.last().endsWith("Page:1 of 1")) << printed.last().toStdString();
        QStringList records = printed.filter(QRegularExpression("^(\\d|\\*\\*\\*\\*\\*,RECORD)"));
        EXPECT_EQ(records.size(), 4);
        EXPECT_EQ(records.value(2).startsWith("*****,RECORD TAMPER,6,"), tampered);
        EXPECT_EQ(config->FontSize(), 16); // limited to what the printer takes
        EXPECT_EQ(config->LeftMargin(), 3);
    }
}

TEST_F(DataStorePage, AsksBeforePrintingMoreThanFiftyPages)
{
    WriteStore("1234", 900); // 16 or 17 lines a page of A6 at 16 points: more than 50 pages
    OpenWindow();
    ShowPage();
    const QString pdf = dir.filePath("long.pdf");
    ScriptPrintToPdf(pdf, QPageSize::A6, QPageLayout::Portrait);
    prompts.answers.push_back(TPromptAnswer::Cancel);
    Page().DsdExtractPrintBitBtn->click();
    ASSERT_GE(prompts.shown.size(), 2);
    EXPECT_TRUE(prompts.shown[prompts.shown.size() - 2].text.startsWith(" WARNING: you have requested 900 records."));
    EXPECT_EQ(Last(),
              "Use the \"From/To Record Nº\" or \"From/To Date/Time\" fields to restrict the range of records.");
    EXPECT_FALSE(QFile::exists(pdf));

    SelectNumbers("1", "790"); // 50 pages or fewer: no question
    ScriptPrintToPdf(pdf, QPageSize::A6, QPageLayout::Portrait);
    Page().DsdExtractPrintBitBtn->click();
    EXPECT_EQ(Last(), "Succesfully extracted 790 records.");
    const qsizetype pages = PrintedText(pdf).count('\f');
    EXPECT_GE(pages, 47);
    EXPECT_LE(pages, 50);
}

TEST_F(DataStorePage, SaysSoWhenTheFolderCannotBeMade)
{
    WriteFile(dir.filePath(".NfaiZrsvd"), "a file where the folder goes");
    OpenWindow();
    prompts.ExpectError("Could not create Data Store database in");
    ShowPage();
    EXPECT_EQ(Page().DsdIsn->count(), 0);
    EXPECT_FALSE(Page().DsdView->isEnabled());
    prompts.shown.clear();
    Page().DsdExtractCsvBitBtn->click(); // disabled: nothing happens
    EXPECT_TRUE(prompts.shown.isEmpty());
}
