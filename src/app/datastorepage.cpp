/*
 * Builds and drives the Data Store page. The serial-number list is filled from the files found in
 * the data store folder, and choosing an entry loads that file into m_file. The radio group and
 * range inputs form the bounds that m_selection pages through. Each scroll recomputes the
 * selection from the current inputs and refills the witness box with as many rows as fit;
 * extraction reuses the same file and selection. The list's change signal is blocked while the
 * list is refilled, so loads happen only through explicit calls or a user's choice.
 */
#include "app/datastorepage.h"

#include <algorithm>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/dmViewer.h"
#include "app/radiogroup.h"
#include "datastore/dsdfolder.h"
#include "device/sessionprompts.h"
#include "lang/namedcontrol.h"
#include "link/logcategories.h"
#include "link/texthelpers.h"

namespace {

// Matches the order of the radio group's items, "All", "Record Nº" and "Date/Time", as they are
// given in BuildControls.
enum RadioItem { kAll = 0, kRecordNumber = 1, kDateTime = 2 };

QFont FixedPitch()
{
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// White while the user may type in it, the window's colour while not.
void SetEditable(QWidget* control, bool editable)
{
    control->setEnabled(editable);
    QPalette palette = control->palette();
    // Base is the background of a text input, so giving it the Window colour makes a locked field
    // look like part of the page.
    palette.setColor(QPalette::Base, editable ? QColor(Qt::white) : control->palette().color(QPalette::Window));
    control->setPalette(palette);
}

} // namespace

TDataStorePage::TDataStorePage(QWidget* page, const Setup& setup)
    : TMainPage(page, TPollMode::DataStore), m_prompts(setup.prompts), m_config(setup.config),
      m_fileOptions(setup.fileOptions), m_instrumentAccepted(setup.instrumentAccepted), m_upload(setup.upload),
      m_extraction(setup.prompts, setup.config)
{
    // The controls must exist before the connections below refer to them.
    BuildControls(page);
    connect(DsdIsn, &QComboBox::currentIndexChanged, this, &TDataStorePage::DsdIsnChange);
    connect(DsdRecordRadioFromTo, &TRadioGroup::Clicked, this, &TDataStorePage::DsdRecordRadioFromToSetup);
    connect(DsdView, &QPushButton::clicked, this, &TDataStorePage::DsdViewClick);
    connect(DsdScrollOldestBitBtn, &QPushButton::clicked, this, [this] { Scroll(TDsdScroll::Oldest); });
    connect(DsdScrollPrevBitBtn, &QPushButton::clicked, this, [this] { Scroll(TDsdScroll::Previous); });
    connect(DsdScrollNextBitBtn, &QPushButton::clicked, this, [this] { Scroll(TDsdScroll::Next); });
    connect(DsdScrollNewestBitBtn, &QPushButton::clicked, this, [this] { Scroll(TDsdScroll::Newest); });
    connect(DsdExtractCsvBitBtn, &QPushButton::clicked, this, &TDataStorePage::DsdExtractCsvBitBtnClick);
    connect(DsdExtractPrintBitBtn, &QPushButton::clicked, this, &TDataStorePage::DsdExtractPrintBitBtnClick);
    connect(DsdUploadOrRefresh, &QPushButton::clicked, this, &TDataStorePage::DsdUploadOrRefreshClick);
    // The page starts with the record controls disabled; they are enabled only once a file with
    // records loads.
    DsdRecordControlsSetup(false);
}

void TDataStorePage::BuildControls(QWidget* page)
{
    DsdIsn = Named(new QComboBox(page), "DsdIsn", "The instruments whose records are stored here, by serial number");
    DsdIsn->setAccessibleName("Instrument Serial Nº");
    DsdIsn->setFont(FixedPitch());
    DsdIsn->setMinimumContentsLength(12);
    DsdOldestUploadedRec = Named(new QLineEdit(page), "DsdOldestUploadedRec", "The oldest record stored");
    DsdOldestUploadedRec->setAccessibleName("Oldest Uploaded Rec");
    DsdNewestUploadedRec = Named(new QLineEdit(page), "DsdNewestUploadedRec", "The newest record stored");
    DsdNewestUploadedRec->setAccessibleName("Newest Uploaded Rec");
    for (QLineEdit* field : {DsdOldestUploadedRec, DsdNewestUploadedRec}) {
        field->setReadOnly(true);
        field->setFont(FixedPitch());
    }
    DsdRecordRadioFromTo =
        new TRadioGroup("DsdRecordRadioFromTo", "From/To", {"All", "Record Nº", "Date/Time"}, 3, page);
    DsdRecordRadioFromTo->setToolTip("Which records to view and extract");
    DsdRecordRadioFromTo->SetItemIndex(kAll);
    // The default record range, 0 to 4294967295, spans every value of the 32-bit unsigned record
    // numbers that Bounds converts these texts to.
    DsdFrom = Named(new QLineEdit("0", page), "DsdFrom", "The first record number of the selection");
    DsdFrom->setAccessibleName("From record");
    DsdTo = Named(new QLineEdit("4294967295", page), "DsdTo", "The last record number of the selection");
    DsdTo->setAccessibleName("To record");
    // Dates start at today and times at 00:00:00 and 23:59:59, so the default date range is the
    // whole current day.
    const QDate today = QDate::currentDate();
    DsdDateFrom = Named(new QDateEdit(today, page), "DsdDateFrom", "The first date of the selection");
    DsdDateFrom->setAccessibleName("From date");
    DsdTimeFrom = Named(new QTimeEdit(QTime(0, 0, 0), page), "DsdTimeFrom", "The first time of day of the selection");
    DsdTimeFrom->setAccessibleName("From time");
    DsdDateTo = Named(new QDateEdit(today, page), "DsdDateTo", "The last date of the selection");
    DsdDateTo->setAccessibleName("To date");
    DsdTimeTo = Named(new QTimeEdit(QTime(23, 59, 59), page), "DsdTimeTo", "The last time of day of the selection");
    DsdTimeTo->setAccessibleName("To time");
    for (QDateEdit* date : {DsdDateFrom, DsdDateTo})
        date->setCalendarPopup(true);
    for (QTimeEdit* time : {DsdTimeFrom, DsdTimeTo})
        time->setDisplayFormat("HH:mm:ss");
    DsdView = Named(new QPushButton("View", page), "DsdView", "Show the selected records from the first");
    DsdScrollOldestBitBtn = Named(new QPushButton("|<", page), "DsdScrollOldestBitBtn", "First page of the selection");
    DsdScrollOldestBitBtn->setAccessibleName("First page");
    DsdScrollPrevBitBtn = Named(new QPushButton("<", page), "DsdScrollPrevBitBtn", "Previous page of the selection");
    DsdScrollPrevBitBtn->setAccessibleName("Previous page");
    DsdScrollNextBitBtn = Named(new QPushButton(">", page), "DsdScrollNextBitBtn", "Next page of the selection");
    DsdScrollNextBitBtn->setAccessibleName("Next page");
    DsdScrollNewestBitBtn = Named(new QPushButton(">|", page), "DsdScrollNewestBitBtn", "Last page of the selection");
    DsdScrollNewestBitBtn->setAccessibleName("Last page");
    DsdWitnessBox = Named(new QTextEdit(page), "DsdWitnessBox", "The selected records; flagged records in red");
    DsdWitnessBox->setAccessibleName("Records");
    DsdWitnessBox->setReadOnly(true);
    DsdWitnessBox->setLineWrapMode(QTextEdit::NoWrap);
    DsdWitnessBox->setFont(FixedPitch());
    // There is no vertical scroll bar because the box shows one page of as many rows as fit, and
    // the four page buttons move through the selection.
    DsdWitnessBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DsdExtractCsvBitBtn = Named(new QPushButton("Extract to CSV file", page), "DsdExtractCsvBitBtn",
                                "Write the selected records to a CSV file");
    DsdExtractPrintBitBtn =
        Named(new QPushButton("Extract to Printer", page), "DsdExtractPrintBitBtn", "Print the selected records");
    DsdUploadOrRefresh = Named(new QPushButton("Upload/Refresh", page), "DsdUploadOrRefresh",
                               "Upload the instrument's new records, then show the stored files again");

    auto* layout = new QGridLayout(page);
    // Each label copies its buddy's tooltip, so the buddy must already have been created by Named
    // with its tooltip.
    auto label = [page](const char* name, const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, page);
        l->setObjectName(name);
        l->setBuddy(buddy);
        l->setToolTip(buddy->toolTip());
        return l;
    };
    layout->addWidget(label("LblDsdIsn", "Instrument Serial Nº:", DsdIsn), 0, 0);
    layout->addWidget(DsdIsn, 0, 1);
    layout->addWidget(DsdUploadOrRefresh, 0, 2);
    layout->addWidget(label("LblDsdOldest", "Oldest Uploaded Rec:", DsdOldestUploadedRec), 1, 0);
    layout->addWidget(DsdOldestUploadedRec, 1, 1, 1, 3);
    layout->addWidget(label("LblDsdNewest", "Newest Uploaded Rec:", DsdNewestUploadedRec), 2, 0);
    layout->addWidget(DsdNewestUploadedRec, 2, 1, 1, 3);
    layout->addWidget(DsdRecordRadioFromTo, 3, 0, 1, 4);
    layout->addWidget(label("LblDsdFrom", "From:", DsdFrom), 4, 0);
    layout->addWidget(DsdFrom, 4, 1);
    layout->addWidget(DsdDateFrom, 4, 2);
    layout->addWidget(DsdTimeFrom, 4, 3);
    layout->addWidget(label("LblDsdTo", "To:", DsdTo), 5, 0);
    layout->addWidget(DsdTo, 5, 1);
    layout->addWidget(DsdDateTo, 5, 2);
    layout->addWidget(DsdTimeTo, 5, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {DsdView, DsdExtractCsvBitBtn, DsdExtractPrintBitBtn})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons, 6, 0, 1, 4);
    layout->addWidget(DsdWitnessBox, 7, 0, 1, 4);
    auto* scroll = new QVBoxLayout;
    for (QPushButton* button : {DsdScrollOldestBitBtn, DsdScrollPrevBitBtn, DsdScrollNextBitBtn, DsdScrollNewestBitBtn})
        scroll->addWidget(button);
    scroll->addStretch();
    // The page buttons sit in column 4 beside the witness box, and row 7 and the number column
    // take the spare space.
    layout->addLayout(scroll, 7, 4);
    layout->setRowStretch(7, 1);
    layout->setColumnStretch(1, 1);
}

QString TDataStorePage::Folder() const
{
    return Dsd::DataStoreFolder(m_config.DataDir());
}

// The selection's entries are the program's texts: they take the user's language here.
void TDataStorePage::LanguageChanged(const std::function<QString(const QString&)>& translate)
{
    // The captions are built from Items() on every call rather than from the captions on screen.
    QStringList captions;
    for (const QString& item : DsdRecordRadioFromTo->Items())
        captions << translate(item);
    DsdRecordRadioFromTo->SetCaptions(captions);
}

void TDataStorePage::DsdTabPopup()
{
    // Blocks the list's change signal for the whole function, so clearing and refilling the list
    // loads no file. The first entry is loaded by the explicit DsdIsnChange at the end, since
    // setCurrentIndex under the blocker emits nothing.
    const QSignalBlocker quiet(DsdIsn);
    DsdIsn->clear();
    DsdRecordControlsSetup(false);
    // File and selection are emptied before the checks, so a refused instrument or a folder that
    // cannot be made leaves an empty page with the record controls off.
    m_file.Clear();
    m_selection.Forget();
    // When no instrumentAccepted callback is set, every instrument is taken.
    if (m_instrumentAccepted && !m_instrumentAccepted()) {
        m_prompts.Message(TPromptKind::Error, TDsdUpload::kUnknownType);
        return;
    }
    const QString folder = Folder();
    qCDebug(lcDataStore).noquote() << folder;
    // On failure the list stays empty, so the count check at the end loads nothing.
    if (!Dsd::CreateDataStoreFolder(m_config.DataDir())) {
        m_prompts.Message(TPromptKind::Error, TDsdUpload::kNoFolder.arg(QDir::toNativeSeparators(m_config.DataDir())));
    } else {
        qCDebug(lcDataStore).noquote() << folder + " ..... setup OK";
        DsdOldestUploadedRec->clear();
        DsdNewestUploadedRec->clear();
        for (const QString& name : Dsd::DataStoreFileNames(folder)) {
            qCDebug(lcDataStore).noquote() << "Found: " + name;
            // The entry's text is the serial number derived from the file name, while its data
            // keeps the file name itself, which DsdNewSelection and the upload refresh look up.
            const QString serial = Dsd::ListedSerialNumber(name);
            qCDebug(lcDataStore).noquote() << "Displ: " + serial;
            DsdIsn->addItem(serial, name); // the names sort as the serial numbers do
        }
        DsdWitnessBox->clear();
    }
    if (DsdIsn->count() > 0) {
        DsdIsn->setCurrentIndex(0);
        DsdIsnChange();
    }
}

QString TDataStorePage::DsdIsnFromControl() const
{
    // Gives an empty text when nothing is selected, such as right after the list was cleared.
    return DsdIsn->currentIndex() >= 0 ? DsdIsn->currentText() : QString();
}

void TDataStorePage::DsdIsnChange()
{
    DsdNewSelection();
    // A load counts only if the file has at least one record. Index 0 is the oldest record and
    // Count()−1 the newest, so with one record both fields show the same text.
    const bool loaded = m_file.Count() > 0;
    DsdRecordControlsSetup(loaded);
    DsdOldestUploadedRec->setText(loaded ? m_file.RecordText(0) : QString());
    DsdNewestUploadedRec->setText(loaded ? m_file.RecordText(m_file.Count() - 1) : QString());
}

void TDataStorePage::DsdNewSelection()
{
    // With no entry selected nothing is loaded, and the caller works from m_file as it stands.
    if (DsdIsn->currentIndex() < 0)
        return;
    // The path is built from the stored file name with its first five characters dropped, not from
    // the serial number shown.
    const QString path = Dsd::DsdPathName(Folder(), DsdIsn->currentData().toString().mid(5));
    qCDebug(lcDataStore).noquote() << "Opening:\"" + path + "\"";
    const TDsdLoadReport report =
        m_file.Load(path, DsdIsnFromControl(), m_fileOptions ? m_fileOptions() : TDsdFile::Options{});
    // The old selection refers to the previous file, so it is dropped before anything is shown.
    m_selection.Forget();
    DsdWitnessBox->clear();
    for (const QString& message : report.messages)
        m_prompts.Message(report.loaded ? TPromptKind::Warning : TPromptKind::Error, message);
    emit StatusText(report.statusText, report.statusAlert);
    if (!report.loaded) {
        // After a failed load the box shows the report's own text instead of records, and no page
        // is computed.
        DsdWitnessBox->setPlainText(report.witnessText);
        return;
    }
    // After a successful load the box shows the first page of the current selection.
    Scroll(TDsdScroll::Oldest);
}

void TDataStorePage::DsdRecordControlsSetup(bool enable)
{
    // The radio group, the three action buttons and the oldest and newest fields follow `enable`
    // directly.
    for (QWidget* control :
         std::initializer_list<QWidget*>{DsdRecordRadioFromTo, DsdExtractCsvBitBtn, DsdExtractPrintBitBtn, DsdView,
                                         DsdOldestUploadedRec, DsdNewestUploadedRec})
        control->setEnabled(enable);
    if (enable) {
        // When enabling, which range inputs become editable depends on the radio choice, so that
        // is decided there.
        DsdRecordRadioFromToSetup();
        return;
    }
    // When disabling, all six range inputs are greyed whatever the radio choice.
    for (QWidget* control :
         std::initializer_list<QWidget*>{DsdFrom, DsdTo, DsdDateFrom, DsdTimeFrom, DsdDateTo, DsdTimeTo})
        SetEditable(control, false);
}

void TDataStorePage::DsdRecordRadioFromToSetup()
{
    // "All" leaves all six inputs greyed, "Record Nº" opens only the two number fields, and
    // "Date/Time" opens only the date and time fields.
    const int item = DsdRecordRadioFromTo->ItemIndex();
    for (QWidget* control : {static_cast<QWidget*>(DsdFrom), static_cast<QWidget*>(DsdTo)})
        SetEditable(control, item == kRecordNumber);
    for (QWidget* control : std::initializer_list<QWidget*>{DsdDateFrom, DsdTimeFrom, DsdDateTo, DsdTimeTo})
        SetEditable(control, item == kDateTime);
}

TDsdBounds TDataStorePage::Bounds() const
{
    TDsdBounds bounds;
    // For "All" the bounds keep their default-constructed values; the other choices read only the
    // inputs that belong to them.
    switch (DsdRecordRadioFromTo->ItemIndex()) {
    case kRecordNumber:
        bounds.by = TDsdSelectBy::RecordNumber;
        bounds.fromNumber = uint32_t(LeadingDecimal(DsdFrom->text()));
        bounds.toNumber = uint32_t(LeadingDecimal(DsdTo->text()));
        break;
    case kDateTime:
        bounds.by = TDsdSelectBy::DateTime;
        bounds.fromDate = TDsdBounds::Ymd(DsdDateFrom->date());
        bounds.fromTime = TDsdBounds::Hms(DsdTimeFrom->time());
        bounds.toDate = TDsdBounds::Ymd(DsdDateTo->date());
        bounds.toTime = TDsdBounds::Hms(DsdTimeTo->time());
        break;
    default:
        break;
    }
    return bounds;
}

int TDataStorePage::DsdLinesMemo() const
{
    // A row is taken as the font's height plus 3 px, and 6 px of the viewport go to margins. For
    // example, a 200 px viewport with a 13 px font gives (200−6)/16 = 12 rows. At least one row is
    // returned even when the box is tiny.
    const int rowHeight = std::abs(DsdWitnessBox->fontMetrics().height()) + 3;
    return std::max(1, (DsdWitnessBox->viewport()->height() - 6) / rowHeight);
}

void TDataStorePage::Scroll(TDsdScroll button)
{
    // Bounds are read from the inputs on every scroll, so edited inputs take effect on the next
    // page move, and the page size follows the box's current height.
    m_selection.Scroll(m_file, Bounds(), button, DsdLinesMemo());
    DsdRecordWindowPopulate();
}

void TDataStorePage::DsdRecordWindowPopulate()
{
    DsdWitnessBox->clear();
    QTextCursor cursor(DsdWitnessBox->document());
    QTextCharFormat format;
    bool first = true;
    // Rows gets the same page size that Scroll used, so the box is filled exactly.
    for (const TDsdRow& row : m_selection.Rows(m_file, DsdLinesMemo())) {
        // A new block is inserted only between rows, so the text does not end in an empty line.
        if (!first)
            cursor.insertBlock();
        first = false;
        // The colour is set on every row because the same format object is reused across the loop.
        format.setForeground(row.flagged ? Qt::red : Qt::black);
        cursor.insertText(row.text, format);
    }
    // Moves the cursor back so the page is shown from its top.
    DsdWitnessBox->moveCursor(QTextCursor::Start);
}

QString TDataStorePage::WitnessText() const
{
    return DsdWitnessBox->toPlainText();
}

void TDataStorePage::DsdViewClick()
{
    // View restarts at the first page of the selection and picks up the inputs as they are now.
    Scroll(TDsdScroll::Oldest);
}

QString TDataStorePage::RangeText() const
{
    // For "All" and "Record Nº" the text uses the first and last record ids that the selection
    // actually reached, not the typed numbers.
    if (DsdRecordRadioFromTo->ItemIndex() != kDateTime)
        return TDsdExtraction::RecordsText(m_selection.FromId(), m_selection.ToId());
    // For "Date/Time" the text uses the typed dates and times, formatted in the system's locale.
    const QLocale locale = QLocale::system();
    auto point = [&](QDateEdit* date, QTimeEdit* time) {
        return locale.toString(date->date(), QLocale::ShortFormat) + " " +
               locale.toString(time->time(), QLocale::LongFormat);
    };
    return "Records " + point(DsdDateFrom, DsdTimeFrom) + " to " + point(DsdDateTo, DsdTimeTo);
}

void TDataStorePage::DsdExtractCsvBitBtnClick()
{
    // CSV is checked without the selection. The selection is then rebuilt from the first page, so
    // the export reflects the current inputs.
    if (!m_extraction.CanExtract(DsdIsnFromControl(), m_file, nullptr))
        return;
    Scroll(TDsdScroll::Oldest);
    m_extraction.ToCsv(m_file, m_selection, DsdIsnFromControl());
}

void TDataStorePage::DsdExtractPrintBitBtnClick()
{
    // Unlike CSV, printing is checked against the selection, both before and after the rebuild.
    if (!m_extraction.CanExtract(DsdIsnFromControl(), m_file, &m_selection))
        return;
    Scroll(TDsdScroll::Oldest); // the inputs may have changed since
    if (!m_extraction.CanExtract(DsdIsnFromControl(), m_file, &m_selection))
        return;
    m_extraction.ToPrinter(m_file, m_selection, DsdIsnFromControl(), RangeText());
}

// Uploads the instrument's new records, then shows the list and the view again, on the file of
// the instrument uploaded from.
void TDataStorePage::DsdUploadOrRefreshClick()
{
    // With no upload callback the button only refreshes the list.
    if (!m_upload) {
        DsdTabPopup();
        return;
    }
    // An upload that could not run has said why (no link, another instrument): nothing to refresh.
    const TDsdUploadResult result = m_upload();
    if (!result.refresh)
        return;
    // The refresh loads the first file. The blocker inside DsdTabPopup has ended, so moving to
    // another row below emits the change signal and loads that file instead.
    DsdTabPopup();
    // The result's path is matched by its file name against the entries' data. If the uploaded
    // file is in row 0 it is already loaded, and if it is not listed the first file stays.
    const int row = DsdIsn->findData(QFileInfo(result.path).fileName());
    if (row >= 0)
        DsdIsn->setCurrentIndex(row);
    // Emitted after the loads, so the upload's text follows the load's own status text.
    if (!result.statusText.isEmpty())
        emit StatusText(result.statusText, false);
}

void TDataStorePage::ShowUploadInfo(const QString& serialNumber, const QString& oldest, const QString& newest)
{
    // The signal is blocked so that replacing the list with the bare serial number loads no file;
    // this entry carries no file name as data.
    const QSignalBlocker quiet(DsdIsn);
    DsdIsn->clear();
    DsdIsn->addItem(serialNumber);
    DsdOldestUploadedRec->setText(oldest);
    DsdNewestUploadedRec->setText(newest);
}
