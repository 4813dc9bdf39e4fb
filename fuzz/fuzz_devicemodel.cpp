// The device model's handling of replies: each request the model makes gets the next line of the
// input as its reply (see fuzzsim.h for the line forms), while it reads the full setup menu with
// every item's type, range and option list, the identity, the calibration and the data store
// registers. The input running out is an instrument that fell silent.

#include "fuzz/fuzzsim.h"
#include "fuzz/fuzztarget.h"

namespace {

class TReplyScript
{
public:
    explicit TReplyScript(const QByteArray& input) : m_lines(input.split('\n')) {}

    QString Reply(const QString& requestText)
    {
        if (m_next >= m_lines.size())
            return {};
        const QByteArray line = m_lines.at(m_next++);
        if (line.startsWith(FuzzReplyLine::kRaw))
            return QString::fromLatin1(line.mid(1));
        Tcommsobj reply;
        reply.Parse(requestText);
        reply.Flag5 = false;
        reply.ErrorFlag = line.startsWith(FuzzReplyLine::kError);
        reply.DataText = QString::fromLatin1(reply.ErrorFlag ? line.mid(1) : line);
        return reply.Format();
    }

    bool Done() const { return m_next >= m_lines.size(); }

private:
    QList<QByteArray> m_lines;
    qsizetype m_next = 0;
};

void Run(const QByteArray& input)
{
    TReplyScript script(input);
    TDevice device;
    device.SetOnExchange([&](const QString& request) { return script.Reply(request); });
    device.SetFullAccess(true);
    TMenuTree tree;
    device.BuildMenuRoot(tree, 0x0011, true, QStringLiteral("FULL SETUP"));
    device.ReadItemFacts(tree);
    // Once the instrument has fallen silent, a silent reply to every item's list adds nothing.
    tree.ForEachNode([&](TMenuNode* node) {
        if (TMenuItemData* data = node->Data(); data && !script.Done()) {
            device.SetRegister(data->Register);
            (void)device.ListTexts(12);
        }
    });
    device.ReadIdentity();
    device.ReadCalibrationInfo();
    (void)device.LinearisationList();
    device.ReadDataStoreInfo();
    QString record;
    if (device.ReadOldestRecord(record))
        device.ReadNextRecord(record);
}

// The simulated instrument's replies to the same requests.
std::vector<QByteArray> Seeds()
{
    TFuzzSimMenu menu;
    menu.device.ReadItemFacts(menu.tree);
    const QByteArray menuOnly = menu.replies;
    menu.device.ReadIdentity();
    menu.device.ReadCalibrationInfo();
    return {menuOnly, menu.replies, "0800FULL SETUP\n0001\n"};
}

} // namespace

N7_FUZZ_TARGET(devicemodel, Run, Seeds)
