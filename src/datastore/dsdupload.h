#pragma once
// The upload of the instrument's data store records into the local data store file of its serial
// number: the records the file does not hold yet are read one request each and appended, with a
// fresh end marker, to a work copy (".tmp"); only when that copy is complete on the disk does it
// replace the live file, whose previous version stays as ".bak". The live file is never written in
// place, so an upload that fails, is cancelled or is killed leaves it whole, and a repeated upload
// resumes after the newest record the file holds.
//
// Widget-free: boxes and the progress window go through TPrompts. Runs on the UI thread; each
// record read waits in the link engine's loop, which keeps the Cancel button working.

#include <cstdint>
#include <functional>

#include <QFile>
#include <QString>

class TDevice;
class TInstrumentSession;
class TLinkEngine;
class TPrompts;

// What the Data Store page does after an upload.
struct TDsdUploadResult
{
    bool refresh = false; // the upload ran to its end (records or none): refresh the list and the view
    QString serialNumber; // the instrument's, as ReadDataStoreInfo read it
    QString path;         // its data store file
    uint32_t newCount = 0;
    QString statusText; // for the status bar: "Uploaded 3 new records."; empty when nothing was added
};

class TDsdUpload
{
public:
    // Also the Data Store page's, when it lists the stored files.
    inline static const QString kNotOpen = QStringLiteral("Com Port not open or instrument not connected");
    inline static const QString kUnknownType = QStringLiteral("Unknown instrument type");
    inline static const QString kNoFolder = QStringLiteral("Could not create Data Store database in %1");

    struct Options
    {
        QString programDir;    // the data store folder is made in it
        bool scrambled = true; // "-z" turns it off
        bool trace = false;    // "-d": the debug window gets the lines written and read back
    };

    TDsdUpload(TLinkEngine& link, TDevice& device, TInstrumentSession& session, TPrompts& prompts);

    // The "Upload/Refresh" button: one upload, told through boxes and the progress window. A click
    // while an upload runs does nothing (refresh false).
    TDsdUploadResult Run(const Options& options);
    bool Running() const { return m_running; }

    // After the instrument's serial number and oldest and newest records were read (the page
    // shows them: TDevice::SerialNumber, OldestRecordText, NewestRecordText).
    std::function<void()> InfoRead;

    // The record text as stored from the instrument's: blanks after each "," dropped (also after a
    // "-" that follows one), date yyyy/MM/dd as yyyymmdd and time hh:mm:ss as hhmmss.
    static QString DsdRecordFixFormatting(const QString& text);

    // The tail of an existing data store file: its last line that is long enough to be a record,
    // read back as the upload needs it.
    struct OldFileInfo
    {
        bool foundEndMarker = false; // that line is an intact end marker
        uint32_t lastSeq = 0;
        uint32_t lastNumber = 0;
        qint64 markerStart = -1; // where that end marker starts; -1 without one
    };
    static OldFileInfo DsdUploadGetOldFileInfo(const QString& path, bool scrambled, bool trace = false);

private:
    class Work;
    bool CheckLink();
    bool PrepareFolder(const Options& options);
    TDsdUploadResult Upload(const Options& options);
    bool FollowsOn(uint32_t lastRead, QString& text);

    TLinkEngine& m_link;
    TDevice& m_device;
    TInstrumentSession& m_session;
    TPrompts& m_prompts;
    bool m_running = false;
};
