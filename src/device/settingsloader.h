#pragma once
// File > Open for settings: a settings file (".RIS") read, shown in "Settings to Send" beside the
// instrument's present values, and the lines the user chose written to the instrument through the
// traffic window, which the link hands every reply meanwhile. Widget-free: the main window and
// the tests drive it, the user answers through the prompts.
//
// The order: the file is read first (a bad one is told and changes nothing); a session open then
// ends, so the transfer writes to an instrument out of its menu, and starts again at the end so
// the tree shows what the file wrote. While connected the instrument's values are read for the
// comparison at the level the file needs (its passcode asked once for the comparison and the
// transfer alike), and the instrument's menus are read to tell a file of another model, which is
// asked about before anything is written. Access opened here is locked again however the load ends.

#include <QString>
#include <QStringList>

class TDevice;
class TInstrumentSession;
class TLinkEngine;
class TMenuTree;
class TSessionPrompts;
class TSettingsPreview;

class TSettingsLoader
{
public:
    inline static const QString kOpenCaption = QStringLiteral("Open Settings File");
    inline static const QString kTransferCaption = QStringLiteral("Write Settings to Instrument");
    inline static const QString kSessionActive = QStringLiteral("Instrument Session already active");
    inline static const QString kNotConnected = QStringLiteral("Instrument not Connected");
    inline static const QString kTotalsCleared = QStringLiteral("Existing Totals will be cleared. Continue?");
    inline static const QString kOtherModelQuestion =
        QStringLiteral("The menus of this settings file are not the instrument's: the file may come from another "
                       "model, where its registers mean other settings. Write it to the instrument anyway?");
    // Notes of the preview.
    inline static const QString kNotComparedOffline =
        QStringLiteral("Not connected: the preview shows the file alone, without the instrument's values.");
    inline static const QString kNotComparedNoAccess =
        QStringLiteral("The instrument's values were not read (no access): the preview shows the file alone.");
    inline static const QString kOtherModelNote =
        QStringLiteral("The menus of this file are not the instrument's: it may come from another model.");

    TSettingsLoader(TLinkEngine& link, TDevice& device, TMenuTree& tree, TInstrumentSession& session,
                    TSessionPrompts& prompts);

    // Open1Click: the open dialog, then Load.
    void Open();
    // Reads the file at `path` and goes through the preview to the transfer. True when the lines
    // were written to the instrument.
    bool Load(const QString& path);
    // Writes `lines` through the traffic window, then locks the access and makes the instrument
    // save. False when not connected (the user is told) or when the transfer stopped.
    bool WriteLines(const QStringList& lines);

private:
    bool PreviewAndSend(TSettingsPreview& preview);
    QString Compare(TSettingsPreview& preview);
    bool FromOtherModel(const TSettingsPreview& preview);
    bool Confirmed(const TSettingsPreview& preview);

    TLinkEngine& m_link;
    TDevice& m_device;
    TMenuTree& m_tree;
    TInstrumentSession& m_session;
    TSessionPrompts& m_prompts;
    QString m_folder;          // where the last file was opened
    bool m_otherModel = false; // found by the comparison
};
