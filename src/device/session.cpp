#include "device/session.h"

#include <utility>

#include <QLocale>

#include "device/device.h"
#include "device/menutree.h"
#include "device/sessionprompts.h"
#include "link/linkengine.h"
#include "link/protocol.h"
#include "link/texthelpers.h"

namespace {

constexpr int kStoringReads = 3;        // reads that give the instrument time to store its settings
constexpr int kPasscodeResendTicks = 5; // after a save, before the passcode is sent again
constexpr int kSaveBlockReleaseTicks = 20;
constexpr int kNewPasscodeSettleTicks = 10; // after the passcode setting changed, before the new one is sent
constexpr int kNewPasscodeOpenTicks = 5;    // after it, for the level to open

// Upper-case hexadecimal without leading zeros, as the instrument takes numbers.
QString Hex(uint32_t value)
{
    return QString::number(value, 16).toUpper();
}

} // namespace

// One command at a time. The window stays live while a command waits for the instrument, so the
// user can give another one meanwhile; run inside the first, it would pull the settings tree or
// the passcode level from under it. It is refused with a word instead.
// A command during which replies came after the reply time-out ends by saying so; one during which
// a request went unanswered says that in the status bar (the link's box comes once per outage).
class TInstrumentSession::CommandScope
{
public:
    explicit CommandScope(TInstrumentSession& session)
        : m_session(session), m_started(!session.m_commandUnderWay), m_lateReplies(session.m_link.LateReplyCount()),
          m_unanswered(session.m_link.UnansweredCount()), m_noAnswerNotices(session.m_noAnswerNotices)
    {
        if (m_started)
            m_session.m_commandUnderWay = true;
        else
            m_session.m_prompts.Message(TPromptKind::Error, kCommandBusy);
    }
    ~CommandScope()
    {
        if (!m_started)
            return;
        m_session.m_commandUnderWay = false;
        if (RepliesCameLate())
            m_session.ReportLateReplies();
        else if (m_session.m_link.UnansweredCount() != m_unanswered && m_session.m_noAnswerNotices == m_noAnswerNotices)
            m_session.ReportNoAnswer();
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;
    bool Started() const { return m_started; }
    bool RepliesCameLate() const { return m_session.m_link.LateReplyCount() != m_lateReplies; }

private:
    TInstrumentSession& m_session;
    bool m_started;
    qint64 m_lateReplies;
    qint64 m_unanswered;
    int m_noAnswerNotices; // the command told of its own
};

TInstrumentSession::TInstrumentSession(TLinkEngine& link, TDevice& device, TMenuTree& tree, TSessionPrompts& prompts,
                                       QObject* parent)
    : QObject(parent), m_link(link), m_device(device), m_tree(tree), m_prompts(prompts)
{
    // It runs while a session is open or its menu is being read.
    m_keepAlive.setInterval(kKeepAliveTicks * link.TickMs());
    connect(&m_keepAlive, &QTimer::timeout, this, [this] { m_link.SetSessionRefreshDue(true); });
}

TInstrumentSession::~TInstrumentSession() = default;

int TInstrumentSession::LevelRegister(TAccessLevel level)
{
    switch (level) {
    case TAccessLevel::Clock:
        return Register::ClockLevel;
    case TAccessLevel::Safe:
        return Register::SafeLevel;
    case TAccessLevel::Full:
        return Register::FullLevel;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- access

bool TInstrumentSession::CheckInstrument()
{
    TLinkEngine::LossTolerance tolerant(m_link);
    const bool answered = m_device.ReadIdentity();
    emit IdentityRead();
    if (m_device.CommsType() == QLatin1String("00"))
        return true;
    if (!answered) {
        ReportNoAnswer(); // its kind is not known
        return false;
    }
    m_prompts.Message(TPromptKind::Error, kUnknownInstrument);
    return false;
}

// The link engine's box comes once per outage; the status bar tells each command that stopped for
// want of an answer. A closed link was reported by the transport.
void TInstrumentSession::ReportNoAnswer()
{
    if (m_link.IsConnected()) {
        ++m_noAnswerNotices;
        emit Notice(kNoAnswerNotice);
    }
}

void TInstrumentSession::ReportLateReplies()
{
    if (m_actionDepth > 0 && std::exchange(m_lateToldInAction, true))
        return;
    const double seconds = m_link.ReplyTimeoutTicks() * m_link.TickMs() / 1000.0;
    m_prompts.Message(TPromptKind::Warning, kAnswersTooLate.arg(QLocale::c().toString(seconds, 'g', 3)));
}

// A read of a level register: true when the level is open.
bool TInstrumentSession::ReadLevel(int levelRegister)
{
    return m_link.SendRegisterRequest(Command::Read, levelRegister, {}, TRequestFlag::WaitForReply);
}

// The last waited request was answered, with an error. A silent instrument (or a closed link) is
// no refusal: asking the user for a passcode again would lead nowhere.
bool TInstrumentSession::AnsweredWithError() const
{
    return m_link.IsConnected() && m_link.ReplyAnswered() && m_link.ReplyMessage().ErrorFlag;
}

bool TInstrumentSession::CheckAccess(TAccessLevel level)
{
    CommandScope command(*this);
    return command.Started() && OpenAccess(level);
}

bool TInstrumentSession::OpenAccess(TAccessLevel level)
{
    m_passcodeLevel = level;
    const int levelRegister = LevelRegister(level);
    if (levelRegister == 0)
        return false;
    const qint64 lateReplies = m_link.LateReplyCount();
    if (ReadLevel(levelRegister))
        return true;
    // Only a refusal asks for the passcode (again). After replies that came late, a refusal may
    // have been an earlier request's: the command ends by telling the user about the time-out.
    while (AnsweredWithError() && m_link.LateReplyCount() == lateReplies) {
        QString typed;
        if (!m_prompts.PasscodeDialog(typed))
            return false;
        m_passcodeText = Hex(static_cast<uint32_t>(StrToIntLoose(typed)));
        if (m_link.SendRegisterRequest(Command::Write, levelRegister, m_passcodeText, TRequestFlag::WaitForReply) &&
            ReadLevel(levelRegister))
            return true;
    }
    if (!m_link.ReplyAnswered())
        ReportNoAnswer();
    return false;
}

void TInstrumentSession::LockAccess()
{
    CommandScope command(*this);
    if (command.Started())
        LockLevels();
}

void TInstrumentSession::LockLevels()
{
    LockLevel(Register::FullPasscode, Register::FullLevel);
    LockLevel(Register::SafePasscode, Register::SafeLevel);
}

// Writes the level's passcode with its low byte inverted: a value that is never the passcode, so
// the instrument closes the level. Nothing is written when the passcode could not be read for
// want of access, nor when the instrument did not answer.
void TInstrumentSession::LockLevel(int passcodeRegister, int levelRegister)
{
    m_link.SendRegisterRequest(Command::Read, passcodeRegister, {}, TRequestFlag::WaitForReply);
    if (!m_link.ReplyAnswered())
        return;
    const Tcommsobj& reply = m_link.ReplyMessage();
    if (reply.ErrorFlag && reply.HasErrorBits(ErrorBit::AccessDenied))
        return;
    m_link.SendRegisterRequest(Command::Write, levelRegister, QString::asprintf("%04X", reply.DataValue ^ 0xFFu),
                               TRequestFlag::WaitForReply);
}

// ---------------------------------------------------------------- saving

void TInstrumentSession::SaveInstrumentSettings(bool reenterPasscode)
{
    TBusyScope busy(m_prompts);
    const bool saved =
        m_link.SendRegisterRequest(Command::Execute, Register::SaveSettings, {}, TRequestFlag::WaitForReply);
    // A failed save leaves the settings unsaved, whatever an earlier save did.
    SetSettingsSaved(saved);
    if (saved) {
        // The instrument takes a while to store; it may not answer meanwhile, and that is no outage.
        TLinkEngine::LossTolerance waitsOnly(m_link, false);
        for (int i = 0; i < kStoringReads; ++i) {
            m_link.SetNotRespondingShown(true);
            m_link.SendRegisterRequest(Command::Read, Register::SerialNumber, {}, TRequestFlag::WaitForReply);
        }
    }
    if (reenterPasscode) {
        m_link.Delay(kPasscodeResendTicks);
        if (const int levelRegister = LevelRegister(m_passcodeLevel))
            m_link.SendRegisterRequest(Command::Write, levelRegister, m_passcodeText, TRequestFlag::WaitForReply);
    }
}

TAccessLevel TInstrumentSession::PasscodeSettingLevel(int settingRegister)
{
    switch (settingRegister) {
    case Register::FullPasscode:
        return TAccessLevel::Full;
    case Register::SafePasscode:
        return TAccessLevel::Safe;
    case Register::OperatorPasscode:
        return TAccessLevel::Clock;
    default:
        return TAccessLevel::None;
    }
}

void TInstrumentSession::PasscodeSettingChanged(int settingRegister, const QString& valueText)
{
    const TAccessLevel level = PasscodeSettingLevel(settingRegister);
    if (level == TAccessLevel::None || level != m_passcodeLevel)
        return;
    m_link.Delay(kNewPasscodeSettleTicks);
    m_passcodeText = valueText;
    m_link.SendRegisterRequest(Command::Write, LevelRegister(level), m_passcodeText, TRequestFlag::WaitForReply);
    m_link.Delay(kNewPasscodeOpenTicks);
}

void TInstrumentSession::BlockSaves()
{
    SetSavesBlocked(true);
}

void TInstrumentSession::AllowSaves()
{
    emit SavesBlockedChanged(false);
    SaveInstrumentSettings(true);
    m_savesBlocked = false;
}

void TInstrumentSession::ReleaseSaveBlock()
{
    if (!m_savesBlocked)
        return;
    AllowSaves();
    m_link.Delay(kSaveBlockReleaseTicks);
}

void TInstrumentSession::RawLineSent()
{
    SetSettingsSaved(false);
}

void TInstrumentSession::SetSettingsSaved(bool saved)
{
    m_settingsSaved = saved;
    emit SettingsSavedChanged(saved);
}

void TInstrumentSession::SetSavesBlocked(bool blocked)
{
    m_savesBlocked = blocked;
    emit SavesBlockedChanged(blocked);
}

// ---------------------------------------------------------------- session

QString TInstrumentSession::Caption(const QString& key, const QString& builtIn) const
{
    return MenuCaption ? MenuCaption(key, builtIn) : builtIn;
}

bool TInstrumentSession::StartSession()
{
    CommandScope command(*this);
    if (!command.Started() || !m_link.IsConnected())
        return false;
    // Some 300 requests: a reply lost here and there must not cost the whole start.
    TLinkEngine::LossTolerance tolerant(m_link);
    // An instrument that answers too late would have the menu read at several seconds a request.
    if (!CheckInstrument() || command.RepliesCameLate())
        return false;
    AllowSaves();
    MenuChoice choice;
    if (!ChooseMenu(choice) || !OpenAccess(choice.level))
        return false;

    m_readEntireMenu = choice.readEntire;
    TBusyScope busy(m_prompts);
    m_device.TouchSession();
    m_keepAlive.start(); // a read at a lossy link's pace may outlast the instrument's patience
    m_device.SetFullAccess(choice.level == TAccessLevel::Full);
    // A menu cut short by a lost link or a silent instrument (the user was told) opens no session:
    // a tree that silently lacks items would be edited and saved as if it were the instrument's.
    if (!m_device.BuildMenuRoot(m_tree, choice.startRegister, m_readEntireMenu, choice.caption)) {
        m_keepAlive.stop();
        m_link.SetSessionRefreshDue(false);
        m_tree.Clear();
        ReportNoAnswer();
        return false;
    }
    if (choice.level == TAccessLevel::Full)
        m_device.ReadCalibrationInfo();
    else
        m_device.ClearCalibrationInfo();
    emit CalibrationInfoChanged();
    SetSessionView(true, choice.level == TAccessLevel::Full);
    emit SessionShown();
    m_link.SetPollMode(TPollMode::None);
    return true;
}

// The "Read Instrument Settings" dialog over the setup menus and the instrument's operator menus,
// which are read into the tree first. False on Cancel, and when the instrument does not answer.
bool TInstrumentSession::ChooseMenu(MenuChoice& choice)
{
    const QString safeCaption = Caption("SafeMenu", "Safe Setup Menu");
    const QString fullCaption = Caption("FullMenu", "Full Setup Menu");
    const QString operatorCaption = Caption("OperMenu", "Operator Menu");

    m_device.TouchSession();
    if (!m_device.BuildMenuRoot(m_tree, Register::OperatorMenus, false, operatorCaption)) {
        ReportNoAnswer(); // there is nothing to choose from
        return false;
    }
    QStringList menus{safeCaption, fullCaption};
    QList<int> operatorRegisters;
    if (const TMenuNode* root = m_tree.Root()) {
        for (int row = 0; row < root->ChildCount(); ++row) {
            const TMenuNode* menu = root->Child(row);
            if (menu->IsPlaceholder())
                continue;
            menus << QString("%1 ").arg(menu->Data()->Name) + operatorCaption;
            operatorRegisters << menu->Data()->RegisterNumber();
        }
    }

    TReadSettingsChoice answer{0, ReadAllSettings ? ReadAllSettings() : false};
    if (!m_prompts.ReadSettingsDialog(menus, answer) || answer.Menu < 0 || answer.Menu >= menus.size())
        return false;
    if (StoreReadAllSettings)
        StoreReadAllSettings(answer.ReadEntire);

    choice.readEntire = answer.ReadEntire;
    if (answer.Menu < 2) {
        choice.level = answer.Menu == 0 ? TAccessLevel::Safe : TAccessLevel::Full;
        choice.caption = answer.Menu == 0 ? kSafeSetupRoot : kFullSetupRoot;
        choice.startRegister = Register::SetupMenu;
    } else {
        choice.level = TAccessLevel::Safe;
        choice.caption = menus.at(answer.Menu);
        choice.startRegister = operatorRegisters.at(answer.Menu - 2);
    }
    m_menuReady = true;
    return true;
}

void TInstrumentSession::EndSession()
{
    CommandScope command(*this);
    if (!command.Started() || !m_link.IsConnected())
        return;
    m_link.SendRegisterRequest(Command::Write, Register::SessionControl, QString::fromLatin1(kSessionEndData),
                               TRequestFlag::WaitForReply);
    AllowSaves();
    if (!m_tree.IsEmpty())
        m_tree.Clear();
    emit SessionPagesLeft();
    SetSessionView(false, false);
    LockLevels();
    emit TicketSessionEnded();
    m_passcodeText.clear();
    m_passcodeLevel = TAccessLevel::None;
}

void TInstrumentSession::ConnectionChanged()
{
    SetSessionView(false, false);
}

void TInstrumentSession::SetSessionView(bool open, bool full)
{
    emit SessionView(open, full);
    if (open) {
        m_keepAlive.start();
    } else {
        m_keepAlive.stop();
        m_link.SetSessionRefreshDue(false);
    }
    m_sessionActive = open;
}

// ---------------------------------------------------------------- instrument commands

void TInstrumentSession::SetInstrumentClock()
{
    CommandScope command(*this);
    if (!command.Started() || !m_link.IsConnected())
        return;
    const TPollMode pollMode = m_link.PollMode();
    m_link.SetPollMode(TPollMode::Clock); // the dialog shows the instrument's own time
    if (m_prompts.ClockDialog(m_link) &&
        m_prompts.Ask(TPromptKind::Plain, kSendClockQuestion, {TPromptAnswer::Ok, TPromptAnswer::Cancel}) ==
            TPromptAnswer::Ok) {
        const QDateTime now = Now();
        if (OpenAccess(TAccessLevel::Clock))
            WriteClock(now);
        LockLevels();
    }
    m_link.SetPollMode(pollMode);
}

// Year, month, day, hour and minute, stopping at the first refusal; the seconds are not sent.
void TInstrumentSession::WriteClock(const QDateTime& now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    const std::pair<int, int> fields[] = {
        {Register::Year, date.year()}, {Register::Month, date.month()},   {Register::Day, date.day()},
        {Register::Hour, time.hour()}, {Register::Minute, time.minute()},
    };
    for (const auto& [reg, value] : fields) {
        if (!m_link.SendRegisterRequest(Command::Write, reg, Hex(static_cast<uint32_t>(value)),
                                        TRequestFlag::WaitForReply | TRequestFlag::ReportErrors))
            return;
    }
}

void TInstrumentSession::ResetInstrument()
{
    CommandScope command(*this);
    if (!command.Started() || !m_link.IsConnected())
        return;
    ReleaseSaveBlock();
    m_link.SendRegisterRequest(Command::Execute, Register::ResetInstrument, {}, TRequestFlag::SendOnly);
    // A port drops what it has not written yet when it closes: let the request leave first.
    m_link.Delay(1);
    m_link.ToggleConnection();
}

void TInstrumentSession::DefaultConfiguration()
{
    CommandScope command(*this);
    if (!command.Started() || !OpenAccess(TAccessLevel::Safe))
        return;
    m_link.SendRegisterRequest(Command::Execute, Register::DefaultConfiguration, {}, TRequestFlag::SendOnly);
    SaveInstrumentSettings(false);
}

void TInstrumentSession::FactoryDefaults()
{
    CommandScope command(*this);
    if (!command.Started() || !OpenAccess(TAccessLevel::Full))
        return;
    m_link.SendRegisterRequest(Command::Execute, Register::FactoryDefaults, {}, TRequestFlag::SendOnly);
    SaveInstrumentSettings(false);
}
