#pragma once
// The configuration store: config.ini (beside the program, or in the user's folder when the program
// is installed), read at start and written back at exit. Every other part reads its settings
// through the typed getters here; none touches the file.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "app/filelocations.h"
#include "link/inidocument.h"

class TdatViewer
{
public:
    // Loads `programDir`/config.ini when it exists.
    explicit TdatViewer(const QString& programDir);
    // Loads the config.ini of `locations`; an installed program's first start places it there.
    explicit TdatViewer(const TFileLocations& locations);
    // Writes back as WriteBack() does.
    ~TdatViewer();
    TdatViewer(const TdatViewer&) = delete;
    TdatViewer& operator=(const TdatViewer&) = delete;

    // config.ini existed (and could be read) at start.
    bool IniPresent() const { return m_iniPresent; }
    // Why a config.ini that exists could not be read (too large, no permission); empty otherwise.
    QString LoadError() const { return m_loadError; }
    // Folders with a trailing separator: where the program writes its files (the data store folder,
    // the as-found backups, the log recovery file), and where it finds the files it ships (panel
    // pictures, pixel maps, language and token files).
    bool Installed() const { return m_locations.Installed(); }
    QString DataDir() const { return m_locations.DataDir(); }
    QString SharedDir() const { return m_locations.SharedDir(); }
    QString IniPath() const;
    // Writes config.ini when it existed at start and its text changed since it was read or last
    // written; a file nobody changed keeps every byte. When the file was edited meanwhile, the
    // changed values are laid over the edited file, so neither side is lost. False with `error`
    // when the write failed.
    bool WriteBack(QString* error = nullptr);

    // "Connection"
    int ConnectionType() const; // 0 serial, 1 TCP
    void SetConnectionType(int value);
    QString SerialPort() const;
    void SetSerialPort(const QString& value);
    int BaudRate() const;
    void SetBaudRate(int value);
    int DataBits() const;
    void SetDataBits(int value);
    int StopBits() const;
    void SetStopBits(int value);
    int ParityBits() const; // 0 none, 1 odd, 2 even
    void SetParityBits(int value);
    int SerialAddress() const; // 0..31, 0 meaning any
    void SetSerialAddress(int value);
    int SerialCable() const; // 0 RS232, 1 optical link, 2 optical link with the fast mode
    void SetSerialCable(int value);
    QString TcpHostname() const;
    void SetTcpHostname(const QString& value);
    int TcpPort() const;
    void SetTcpPort(int value);
    int TcpTimeout() const; // 100 ms ticks
    void SetTcpTimeout(int value);

    // "Comms"
    int SerTimeout() const; // 100 ms ticks
    void SetSerTimeout(int value);
    // The reply time-out of the configured connection type, in 100 ms ticks.
    int ReplyTimeoutTicks() const;

    // "Options"
    bool ReadAllSettings() const;
    void SetReadAllSettings(bool value);
    bool AllowSaveBlock() const;
    void SetAllowSaveBlock(bool value);
    bool FirstRun() const;
    void SetFirstRun(bool value);
    bool FastZellink() const;
    void SetFastZellink(bool value);
    // A session that reads the whole menu keeps it as a settings file in the AsFound folder beside
    // config.ini ("AsFoundBackup", on unless 0).
    bool AsFoundBackup() const;
    // The Data Store page stays in the window ("ShowDataStore", off unless 1).
    bool ShowDataStore() const;
    // A serial port that went away and is back is connected again without asking ("AutoReconnect",
    // off unless 1: the user is asked).
    bool AutoReconnect() const;

    // "Language"
    int CurrentLang() const;
    void SetCurrentLang(int value);

    // "DeviceFinder"
    QString DeviceFinderAddress() const;
    void SetDeviceFinderAddress(const QString& value);

    // "DataStore"
    QString CsvDir() const;
    void SetCsvDir(const QString& value);
    int FontSize() const;
    void SetFontSize(int value);
    int LeftMargin() const;
    void SetLeftMargin(int value);

    // "About"; file names are full paths in the shipped files' folder, empty when the key is empty.
    QString ViewerName() const;
    QString Comment(int number) const; // "Comment1" .. "Comment6"
    QString Copyright() const;
    QString LogoFile() const;
    QString HelpFile() const;

    // "Images"
    QString FormIconFile() const;
    QString InstrumentImageFile() const;
    // The picture named for a model: the model text with its fourth character made "x" and "US"
    // (region code "03") or "ROW" appended is the key. Empty for models of three characters or fewer.
    QString ModelImageFile(const QString& model, const QString& regionCode) const;

    // "TestPage": the decoded traffic shown, and the lines sent, oldest first ("History1", ...;
    // a "%", a control character or a blank at either end written as "%" and two hexadecimal digits).
    bool ShowDecoded() const;
    void SetShowDecoded(bool value);
    QStringList SendHistory() const;
    void SetSendHistory(const QStringList& lines);

private:
    TFileLocations m_locations;
    bool m_iniPresent = false;
    QString m_loadError;
    IniDocument m_doc;
    QByteArray m_writtenBytes; // the file's bytes as read or last written
};
