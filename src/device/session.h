#pragma once
// The program's side of the instrument's setup session and passcode levels: checking that the
// instrument is one we serve, opening a session on a chosen menu (asking for the passcode when the
// instrument wants one), keeping it alive, ending it, withdrawing access, making the instrument
// save its settings (or holding saves back for a while), and the instrument commands: date and
// time, reset, default configuration and factory defaults.
//
// Widget-free: the user is asked through TSessionPrompts, and the main window follows through the
// signals below. Every request goes through the link engine; menus and identity through TDevice.

#include <functional>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

class TDevice;
class TLinkEngine;
class TMenuTree;
class TSessionPrompts;

// Passcode levels of the instrument.
enum class TAccessLevel { None = -1, Clock = 0, Safe = 1, Full = 2 };

class TInstrumentSession : public QObject
{
    Q_OBJECT

public:
    // The keep-alive period in ticks of the link engine: the instrument drops a session that
    // stays silent, so an open session is refreshed every 5 s.
    static constexpr int kKeepAliveTicks = 50;
    static constexpr int kPasscodeDigits = 6;
    inline static const QString kUnknownInstrument = QStringLiteral("Unknown Instrument Communications");
    // The settings tree's root text when a setup menu is read (the same on every model).
    inline static const QString kSafeSetupRoot = QStringLiteral("SAFE SETUP");
    inline static const QString kFullSetupRoot = QStringLiteral("FULL SETUP");
    inline static const QString kSendClockQuestion = QStringLiteral("Send PC Date/Time to instrument?");
    inline static const QString kCommandBusy =
        QStringLiteral("The instrument is still busy with the last command. Please try again when it has finished.");
    // Status bar text when a command stops because the instrument did not answer (the box of the
    // link engine comes only once per outage).
    inline static const QString kNoAnswerNotice =
        QStringLiteral("Instrument not responding: check that it is switched on and connected.");
    // %1: the reply time-out in seconds.
    inline static const QString kAnswersTooLate =
        QStringLiteral("The instrument answers later than the reply time-out of %1 s allows. Choose a longer reply "
                       "time-out under Help > Options.");

    // One user action made of several commands (File > Open ends, checks, writes and starts
    // again): while one is held, the commands tell that the instrument answers too late once.
    class OneAction
    {
    public:
        explicit OneAction(TInstrumentSession& session) : m_session(session)
        {
            if (m_session.m_actionDepth++ == 0)
                m_session.m_lateToldInAction = false;
        }
        ~OneAction() { --m_session.m_actionDepth; }
        OneAction(const OneAction&) = delete;
        OneAction& operator=(const OneAction&) = delete;

    private:
        TInstrumentSession& m_session;
    };

    TInstrumentSession(TLinkEngine& link, TDevice& device, TMenuTree& tree, TSessionPrompts& prompts,
                       QObject* parent = nullptr);
    ~TInstrumentSession() override;

    // ---- hooks set by the owner
    // The "Read Entire Menu" choice kept in the configuration.
    std::function<bool()> ReadAllSettings;
    std::function<void(bool)> StoreReadAllSettings;
    // The menu captions "SafeMenu", "FullMenu" and "OperMenu" as the language file gives them;
    // unset, or when there is no language file, the built-in texts.
    std::function<QString(const QString& key, const QString& builtIn)> MenuCaption;
    // The computer's date and time (tests pin it).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    // ---- operations
    // Identifies the instrument; false (after telling the user) when it is not one we serve or does
    // not answer.
    bool CheckInstrument();
    // Opens passcode level `level`, asking for the passcode until it is accepted or the user
    // cancels. False on Cancel, and when the instrument does not answer.
    bool CheckAccess(TAccessLevel level);
    // Withdraws the safe and full access.
    void LockAccess();
    // Makes the instrument store its settings; re-sends the last passcode afterwards when asked,
    // since saving closes the instrument's access.
    void SaveInstrumentSettings(bool reenterPasscode);
    // The settings editor wrote `valueText` to `settingRegister`: when that is the passcode setting
    // of the level this session holds, the new passcode is sent to the level's entry, so the
    // session stays open after the user changed its own passcode.
    void PasscodeSettingChanged(int settingRegister, const QString& valueText);
    // Holding saves back: the settings editor then writes changes without the instrument's save.
    void BlockSaves();
    // Ends a save block (saving first, with the passcode re-sent); also run when no block is held.
    void AllowSaves();
    // Before a disconnect or a reset: when saves are held back, saves and gives the instrument 2 s.
    void ReleaseSaveBlock();

    // The "Read Instrument Settings" choice, the passcode, the menu read; true when a session opened.
    bool StartSession();
    void EndSession();
    // The connection closed (or opened): the session view closes.
    void ConnectionChanged();
    void SetInstrumentClock();
    void ResetInstrument();
    void DefaultConfiguration();
    void FactoryDefaults();
    // A line went out from the Test page: the instrument's settings may differ from the saved ones.
    void RawLineSent();

    // ---- state
    TAccessLevel PasscodeLevel() const { return m_passcodeLevel; }
    const QString& PasscodeText() const { return m_passcodeText; }
    bool SessionActive() const { return m_sessionActive; }
    bool MenuReady() const { return m_menuReady; }
    bool ReadEntireMenu() const { return m_readEntireMenu; }
    bool SavesBlocked() const { return m_savesBlocked; }
    bool SettingsSaved() const { return m_settingsSaved; }
    // A command (session start or end, passcode, lock, clock, reset, defaults) is under way.
    bool CommandUnderWay() const { return m_commandUnderWay; }
    // The register of a passcode level's entry; 0 for none.
    static int LevelRegister(TAccessLevel level);
    // The level whose passcode a setting register holds; TAccessLevel::None for any other register.
    static TAccessLevel PasscodeSettingLevel(int settingRegister);

signals:
    // The session's appearance in the main window: pages, the Test page's "Send", the commands.
    void SessionView(bool open, bool full);
    // A session opened: the Settings page comes to the front with the tree's root expanded.
    void SessionShown();
    // A session ended: the Settings and Calibration pages give way to the Display page.
    void SessionPagesLeft();
    // The identity snapshot was read again (the status bar shows it).
    void IdentityRead();
    // The calibration snapshot was read or cleared at a session start.
    void CalibrationInfoChanged();
    // The ticket editor forgets its session.
    void TicketSessionEnded();
    void SettingsSavedChanged(bool saved);
    void SavesBlockedChanged(bool blocked);
    // A short text for the status bar: why a command did nothing visible.
    void Notice(const QString& text);

private:
    class CommandScope;
    struct MenuChoice
    {
        TAccessLevel level;
        QString caption;
        int startRegister;
        bool readEntire;
    };
    bool ChooseMenu(MenuChoice& choice);
    QString Caption(const QString& key, const QString& builtIn) const;
    bool OpenAccess(TAccessLevel level);
    void LockLevels();
    bool ReadLevel(int levelRegister);
    bool AnsweredWithError() const;
    void ReportNoAnswer();
    void ReportLateReplies();
    void LockLevel(int passcodeRegister, int levelRegister);
    void WriteClock(const QDateTime& now);
    void SetSessionView(bool open, bool full);
    void SetSettingsSaved(bool saved);
    void SetSavesBlocked(bool blocked);

    TLinkEngine& m_link;
    TDevice& m_device;
    TMenuTree& m_tree;
    TSessionPrompts& m_prompts;
    QTimer m_keepAlive;

    TAccessLevel m_passcodeLevel = TAccessLevel::None;
    QString m_passcodeText;
    bool m_sessionActive = false;
    bool m_menuReady = false;
    bool m_readEntireMenu = false;
    bool m_savesBlocked = false;
    bool m_settingsSaved = false;
    bool m_commandUnderWay = false;
    int m_noAnswerNotices = 0;       // status-bar notices of commands that went unanswered
    int m_actionDepth = 0;           // OneAction scopes held
    bool m_lateToldInAction = false; // the action told of late answers already
};
