#include "device/settingsloader.h"

#include <algorithm>
#include <optional>

#include <QFileInfo>

#include "device/device.h"
#include "device/menutree.h"
#include "device/session.h"
#include "device/sessionprompts.h"
#include "device/settingsfile.h"
#include "device/settingspreview.h"
#include "link/linkengine.h"
#include "link/protocol.h"
#include "link/trafficsender.h"

namespace {

constexpr int kChildGroupLength = 8; // a child in a child list: four hex digits of register, four of instance

// The names the instrument gives the items directly below menu `menuRegister`, read from its own
// description of the menu (no session needed, nothing changes); empty when it does not answer.
QStringList MenuItemNames(TDevice& device, int menuRegister)
{
    TDevice::CursorGuard cursor(device);
    device.SetRegisterNumber(menuRegister);
    device.SetInstance(QStringLiteral("0000"));
    device.ReadChildList();
    if (device.LastFailed())
        return {};
    const QString children = device.ReplyText();
    QStringList names;
    for (qsizetype pos = 0; pos + kChildGroupLength <= children.size(); pos += kChildGroupLength) {
        device.SetRegister(children.mid(pos, 4));
        device.SetInstance(children.mid(pos + 4, 4));
        device.ReadItemHeader();
        if (!device.LastFailed())
            names << device.ReplyText().mid(4); // type, two unused characters, then the name
        else if (device.LastReply().isEmpty())
            break; // fallen silent
    }
    return names;
}

// Puts the poll mode back when it goes.
class PollModeScope
{
public:
    PollModeScope(TLinkEngine& link, TPollMode mode) : m_link(link), m_before(link.PollMode())
    {
        m_link.SetPollMode(mode);
    }
    ~PollModeScope() { m_link.SetPollMode(m_before); }
    PollModeScope(const PollModeScope&) = delete;
    PollModeScope& operator=(const PollModeScope&) = delete;

private:
    TLinkEngine& m_link;
    TPollMode m_before;
};

} // namespace

TSettingsLoader::TSettingsLoader(TLinkEngine& link, TDevice& device, TMenuTree& tree, TInstrumentSession& session,
                                 TSessionPrompts& prompts)
    : m_link(link), m_device(device), m_tree(tree), m_session(session), m_prompts(prompts)
{
}

void TSettingsLoader::Open()
{
    const QString path = m_prompts.OpenFileName(kOpenCaption, m_folder, TSettingsFile::kFileFilter);
    if (path.isEmpty())
        return;
    m_folder = QFileInfo(path).absolutePath();
    Load(path);
}

bool TSettingsLoader::Load(const QString& path)
{
    TInstrumentSession::OneAction action(m_session);
    QString error;
    std::optional<TSettingsFile> file = TSettingsFile::Load(path, error);
    if (!file) {
        m_prompts.Message(TPromptKind::Error, error);
        return false;
    }
    const bool sessionWasOpen = !m_tree.IsEmpty();
    if (sessionWasOpen)
        m_session.EndSession();
    TSettingsPreview preview;
    preview.Load(std::move(*file));
    const bool written = PreviewAndSend(preview);
    if (sessionWasOpen)
        m_session.StartSession();
    return written;
}

bool TSettingsLoader::PreviewAndSend(TSettingsPreview& preview)
{
    const QString note = Compare(preview);
    const bool accessOpened = preview.Compared();
    bool includeCalibration = false;
    if (!m_prompts.SendSettingsDialog(preview, note, includeCalibration)) {
        if (accessOpened)
            m_session.LockAccess();
        return false;
    }
    if (m_session.SessionActive()) {
        m_prompts.Message(TPromptKind::Error, kSessionActive);
        return false;
    }
    if (!m_link.IsConnected()) {
        m_prompts.Message(TPromptKind::Error, kNotConnected);
        return false;
    }
    if (!m_session.CheckAccess(preview.File().NeededAccessLevel()))
        return false;
    if (!Confirmed(preview)) {
        m_session.LockAccess(); // nothing written: the access opened for it closes again
        return false;
    }
    return WriteLines(preview.LinesToSend(includeCalibration));
}

// Reads what the preview compares with: the instrument's values at the level the file needs, and
// its menus. The note for the preview: why it shows the file alone, or the warning of another model.
QString TSettingsLoader::Compare(TSettingsPreview& preview)
{
    m_otherModel = false;
    if (!m_link.IsConnected())
        return kNotComparedOffline;
    if (!m_session.CheckAccess(preview.File().NeededAccessLevel()))
        return kNotComparedNoAccess;
    TBusyScope busy(m_prompts);
    PollModeScope quiet(m_link, TPollMode::None); // the reads alone on the wire
    m_otherModel = FromOtherModel(preview);
    preview.Compare(TSettingsPreview::ReadInstrumentValues(m_device, preview.RegistersToCompare()));
    return m_otherModel ? kOtherModelNote : QString();
}

// The file's root text is the program's caption of the menu it was saved from, the same on every
// model; the menus below it tell the model. A file of an operator menu names the menu in its root
// text ("FILLING Operator Menu"): the instrument must have an operator menu of that name.
bool TSettingsLoader::FromOtherModel(const TSettingsPreview& preview)
{
    const QString root = preview.RootText().trimmed();
    if (root == TInstrumentSession::kSafeSetupRoot || root == TInstrumentSession::kFullSetupRoot)
        return preview.FromOtherModel(MenuItemNames(m_device, Register::SetupMenu));
    for (const QString& menu : MenuItemNames(m_device, Register::OperatorMenus)) {
        if (root.startsWith(menu + u' '))
            return false;
    }
    return true;
}

bool TSettingsLoader::Confirmed(const TSettingsPreview& preview)
{
    if (m_otherModel && m_prompts.Ask(TPromptKind::Warning, kOtherModelQuestion,
                                      {TPromptAnswer::No, TPromptAnswer::Yes}) != TPromptAnswer::Yes)
        return false;
    return !preview.File().RecreatesProducts() || preview.ProductsLeftOut() ||
           m_prompts.Ask(TPromptKind::Plain, kTotalsCleared, {TPromptAnswer::Yes, TPromptAnswer::No}) ==
               TPromptAnswer::Yes;
}

bool TSettingsLoader::WriteLines(const QStringList& lines)
{
    if (!m_link.IsConnected()) {
        m_prompts.Message(TPromptKind::Error, kNotConnected);
        return false;
    }
    bool allSent = false;
    {
        PollModeScope bulk(m_link, TPollMode::BulkWrite);
        // The transfer's ticks keep their proportion to the link's (20 ms to 100 ms in the program),
        // so a link on short ticks also resends a line that went unanswered sooner.
        const int tickMs = std::max(1, m_link.TickMs() * TTrafficSender::kTickMs / TLinkEngine::kDefaultTickMs);
        TTrafficSender sender(
            m_prompts, [this](const QString& line) { m_link.SendLine(line, true); }, tickMs);
        QObject::connect(&m_link, &TLinkEngine::TrafficLine, &sender, &TTrafficSender::OnLine);
        sender.Load(lines, lines);
        allSent = m_prompts.TrafficDialog(sender, kTransferCaption);
        {
            TBusyScope busy(m_prompts);
            m_session.LockAccess();
        }
        m_session.SaveInstrumentSettings(false);
    }
    return allSent;
}
