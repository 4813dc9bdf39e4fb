#pragma once
// The Data Store page of the main window: pick an instrument by serial number among the local data
// store files, see its oldest and newest records, choose records (all, by record number, or by
// date and time), page through them in the witness box (flagged records in red) and extract them
// to a CSV file or a printer. The page reads the files and never changes them; the selection is
// TDsdSelection, the extraction TDsdExtraction.

#include <functional>

#include "app/dsdextraction.h"
#include "app/mainpage.h"
#include "datastore/dsdfile.h"
#include "datastore/dsdselection.h"
#include "datastore/dsdupload.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimeEdit;
class TRadioGroup;
class TSessionPrompts;
class TdatViewer;

class TDataStorePage : public TMainPage
{
    Q_OBJECT

public:
    struct Setup
    {
        TSessionPrompts& prompts;
        TdatViewer& config;
        std::function<TDsdFile::Options()> fileOptions;
        // True when the link is closed or the instrument is one we serve (having told the user otherwise).
        std::function<bool()> instrumentAccepted;
        // The upload of the instrument's new records (TDsdUpload::Run): the file of the serial number
        // it names is selected afterwards.
        std::function<TDsdUploadResult()> upload;
    };
    TDataStorePage(QWidget* page, const Setup& setup);

    void Activated() override { DsdTabPopup(); }
    void LanguageChanged(const std::function<QString(const QString&)>& translate) override;
    // While an upload runs: the instrument's serial number and its oldest and newest records.
    void ShowUploadInfo(const QString& serialNumber, const QString& oldest, const QString& newest);

    // The page shown: a fresh list of serial numbers, the first one loaded.
    void DsdTabPopup();
    const TDsdFile& File() const { return m_file; }
    const TDsdSelection& Selection() const { return m_selection; }
    // What the witness box shows, a line each.
    QString WitnessText() const;
    // The extraction's progress (the upload's progress window drives it).
    TDsdExtraction& Extraction() { return m_extraction; }

    QComboBox* DsdIsn = nullptr;
    QLineEdit* DsdOldestUploadedRec = nullptr;
    QLineEdit* DsdNewestUploadedRec = nullptr;
    TRadioGroup* DsdRecordRadioFromTo = nullptr;
    QLineEdit* DsdFrom = nullptr;
    QLineEdit* DsdTo = nullptr;
    QDateEdit* DsdDateFrom = nullptr;
    QTimeEdit* DsdTimeFrom = nullptr;
    QDateEdit* DsdDateTo = nullptr;
    QTimeEdit* DsdTimeTo = nullptr;
    QPushButton* DsdView = nullptr;
    QPushButton* DsdScrollOldestBitBtn = nullptr;
    QPushButton* DsdScrollPrevBitBtn = nullptr;
    QPushButton* DsdScrollNextBitBtn = nullptr;
    QPushButton* DsdScrollNewestBitBtn = nullptr;
    QTextEdit* DsdWitnessBox = nullptr;
    QPushButton* DsdExtractCsvBitBtn = nullptr;
    QPushButton* DsdExtractPrintBitBtn = nullptr;
    QPushButton* DsdUploadOrRefresh = nullptr;

signals:
    // A load's text for the status bar, red when `alert`.
    void StatusText(const QString& text, bool alert);

private:
    void BuildControls(QWidget* page);
    void DsdIsnChange();
    void DsdNewSelection();
    void DsdRecordControlsSetup(bool enable);
    void DsdRecordRadioFromToSetup();
    TDsdBounds Bounds() const;
    int DsdLinesMemo() const;
    void Scroll(TDsdScroll button);
    void DsdRecordWindowPopulate();
    void DsdViewClick();
    void DsdExtractCsvBitBtnClick();
    void DsdExtractPrintBitBtnClick();
    void DsdUploadOrRefreshClick();
    QString DsdIsnFromControl() const;
    QString RangeText() const;
    QString Folder() const;

    TSessionPrompts& m_prompts;
    TdatViewer& m_config;
    std::function<TDsdFile::Options()> m_fileOptions;
    std::function<bool()> m_instrumentAccepted;
    std::function<TDsdUploadResult()> m_upload;
    TDsdFile m_file;
    TDsdSelection m_selection;
    TDsdExtraction m_extraction;
};
