#pragma once
// The program's model of the connected instrument: typed requests on a current register, the
// instrument's own description of its settings menu read into a TMenuTree, a cache of per-register
// facts that never change while the program runs, and the identity and calibration snapshots.
//
// Every request is a register message whose text is handed to the exchange function, which sends it
// and returns the reply's text (empty when none came). The model never shows anything: callers read
// LastFailed().

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>

#include "device/menuitem.h"
#include "link/comms.h"

class TMenuNode;
class TMenuTree;

// Facts about one register, asked once and kept for the life of the model.
struct TMenuCacheItem
{
    enum KnownBit : uint32_t { MinimumKnown = 1, MaximumKnown = 2, TypeKnown = 4, OptionsKnown = 64 };

    int32_t Minimum = -1; // the reply read as an unsigned number; -1 until known
    int32_t Maximum = -1;
    QString TypeText;
    QStringList Options;
    uint32_t Known = 0;

    bool Knows(KnownBit bit) const { return (Known & bit) != 0; }
};

class TDevice : public QObject
{
    Q_OBJECT
public:
    // Request line in, reply line out; empty text when no reply arrived.
    using ExchangeFunction = std::function<QString(const QString& requestText)>;

    static constexpr int kLinearisationPoints = 10;
    static constexpr int kReplyTextLimit = 300;
    // An option list is never read beyond this many texts, whatever range the instrument reports.
    static constexpr int kMaxOptionTexts = 256;

    explicit TDevice(QObject* owner = nullptr);
    ~TDevice() override;

    void SetOnExchange(ExchangeFunction exchange) { m_exchange = std::move(exchange); }
    bool HasExchange() const { return static_cast<bool>(m_exchange); }

    // The cursor: the register (and menu instance) that the next request addresses.
    void SetRegister(const QString& text) { m_register = text; }
    void SetRegisterNumber(int number);
    const QString& Register() const { return m_register; }
    void SetInstance(const QString& text) { m_instance = text; }
    const QString& Instance() const { return m_instance; }

    // The outcome of the last request. A request that could not be made (no exchange function, or
    // a cursor that names no register: four hexadecimal digits) counts as failed, is not sent and
    // leaves the last reply as it was. A reply that is no register message counts as failed.
    bool LastFailed() const { return m_lastFailed; }
    const QString& LastReply() const { return m_lastReply; }
    const QString& ReplyText() const { return m_replyText; }
    // The blanks that the last reply's data began with, which ReplyText (trimmed) has lost.
    QString ReplyLeadingBlanks() const;
    uint32_t ReplyValue() const;
    int32_t ReplySignedValue() const; // bit 15 extended to the upper 16 bits

    // Single requests on the current register. ReadType, ReadMinimum and ReadMaximum answer from
    // the cache when they can; a fact served from the cache counts as a success.
    void ReadType();
    void ReadMinimum();
    void ReadMaximum();
    void ReadFormatted();
    void ReadOptionText(int index);
    void ReadPermission();
    void Execute(const QString& argument);
    void ReadRaw();
    void Write(const QString& value);
    void ReadChildList();
    void ReadItemHeader();
    // These two leave the cursor alone.
    void TouchSession();      // keeps the instrument's setup session open
    void NotifyMenuChanged(); // sent before a menu is re-read after one of its items changed

    // Menu reads into the settings tree.
    std::unique_ptr<TMenuItemData> CreateMenuItem(const QString& name, const QString& registerText,
                                                  const std::optional<QString>& typeText, const QString& instance);
    // A menu read stops at the first request that gets no reply at all (the link closed, or the
    // instrument fell silent: the link engine has ridden out what loss it was asked to): each
    // further request would only wait out its time-outs. False when it stopped so.
    bool FillChildren(TMenuNode* node, bool readEntire);
    bool BuildMenuRoot(TMenuTree& tree, int registerNumber, bool readEntire, const QString& caption);
    // The option texts of the current register (types 7 and 17); nothing for other types.
    std::optional<QStringList> OptionTexts();
    // The option list of the current register whatever its list type: a switch (type 12) is read
    // like the others, since the instrument answers its option texts too; nothing for other types.
    std::optional<QStringList> ListTexts(int type);
    // Asks once for what the editors need of every item in the tree (the ranges of numbers, option
    // lists and strings, the option texts), so that later asks are served from the cache.
    void ReadItemFacts(const TMenuTree& tree);
    // The cached facts of a register; null when it was never asked about.
    const TMenuCacheItem* CacheEntry(const QString& registerText) const;

    // Progress of a menu read (a session start, an expansion, a refresh): the items read so far,
    // reported as MenuReadProgress. Runs nest; the count starts with the outermost run, which ends
    // with MenuReadEnded. FillChildren runs one; a caller that reads several menus (or items) as one
    // task runs its own around them.
    class ProgressRun
    {
    public:
        explicit ProgressRun(TDevice& device);
        ~ProgressRun();
        ProgressRun(const ProgressRun&) = delete;
        ProgressRun& operator=(const ProgressRun&) = delete;

    private:
        TDevice& m_device;
    };
    // One item of `menu` was read: counted (and reported) while a run goes on.
    void CountItemRead(const QString& menu);

signals:
    void MenuReadProgress(const QString& menu, int itemsRead);
    void MenuReadEnded();

public:
    bool FullAccess() const { return m_fullAccess; }
    void SetFullAccess(bool full) { m_fullAccess = full; }

    // Identity snapshot. False when the instrument did not answer (the reads stop at the first
    // unanswered one); an instrument that refuses registers has answered.
    bool ReadIdentity();
    const QString& SerialNumber() const { return m_serialNumber; }
    const QString& InstrumentName() const { return m_instrumentName; }
    const QString& SoftwareVersion() const { return m_softwareVersion; }
    const QString& CommsType() const { return m_commsType; }
    const QString& Register00E1Text() const { return m_register00E1Text; }
    const QString& TokenVersion() const { return m_tokenVersion; }

    // Calibration snapshot.
    void ReadCalibrationInfo();
    void ClearCalibrationInfo();
    void ClearSnapshots();
    void SetZeroValue(uint32_t value) { m_zeroValue = value; }
    void SetSpanValue(uint32_t value);
    uint32_t ZeroValue() const { return m_zeroValue; }
    uint32_t FullScale() const { return m_fullScale; }
    uint32_t SpanValue() const { return m_spanValue; }
    int32_t SpanScaled() const { return m_spanScaled; }
    int32_t Decimals() const { return m_decimals; }
    const QString& Units() const { return m_units; }
    uint32_t Value002F() const { return m_value002F; }
    const QString& CalibrationRecord() const { return m_calibrationRecord; }
    const std::array<int32_t, kLinearisationPoints>& LinPoints() const { return m_linPoints; }
    QStringList LinearisationList() const;

    // Data store registers.
    void ReadDataStoreInfo();
    const QString& OldestRecordText() const { return m_oldestRecordText; }
    const QString& NewestRecordText() const { return m_newestRecordText; }
    bool ReadOldestRecord(QString& text);
    bool ReadNewestRecord(QString& text);
    bool SelectRecord(uint32_t recordNumber, QString& text);
    bool ReadNextRecord(QString& text);

    // Saves the cursor and puts it back when the scope ends, however it ends.
    class CursorGuard
    {
    public:
        explicit CursorGuard(TDevice& device)
            : m_device(device), m_register(device.m_register), m_instance(device.m_instance)
        {
        }
        ~CursorGuard()
        {
            m_device.m_register = m_register;
            m_device.m_instance = m_instance;
        }
        CursorGuard(const CursorGuard&) = delete;
        CursorGuard& operator=(const CursorGuard&) = delete;

    private:
        TDevice& m_device;
        QString m_register;
        QString m_instance;
    };

private:
    // A run of reads (a menu, the identity) stops at the first request that gets no reply at all:
    // the rest would only wait out their time-outs. Runs nest; the outermost starts afresh.
    class ReadRunScope
    {
    public:
        explicit ReadRunScope(TDevice& device) : m_device(device)
        {
            if (m_device.m_readRuns++ == 0)
                m_device.m_readRunUnanswered = false;
        }
        ~ReadRunScope() { --m_device.m_readRuns; }
        ReadRunScope(const ReadRunScope&) = delete;
        ReadRunScope& operator=(const ReadRunScope&) = delete;
        bool Complete() const { return !m_device.m_readRunUnanswered; }

    private:
        TDevice& m_device;
    };

    // Sends one request on the current register; true when it was answered without an error.
    bool Request(int command, const QString& data = QString());
    bool Exchange(const Tcommsobj& request);
    // The reply text to `request`; empty when none came, or when the running read run has gone unanswered.
    QString Transact(const Tcommsobj& request);
    void CachedRead(int command, TMenuCacheItem::KnownBit bit);
    void ClearIdentity();
    void ReadSerialNumber();
    TMenuCacheItem& CacheFor(const QString& registerText);
    QStringList ReadOptionRange(TMenuCacheItem& entry, int type);
    QString ReadPrintFormatBlanks(int registerNumber);
    QString UntrimmedReplyData() const;
    void AddChild(TMenuNode* node, const QString& group, bool readEntire);
    bool RecordRequest(int registerNumber, int command, const QString& data, QString& text);
    bool ReadRawAt(int registerNumber);

    ExchangeFunction m_exchange;
    QString m_register;
    QString m_instance;
    QString m_lastReply;
    Tcommsobj m_reply; // m_lastReply parsed
    QString m_replyText;
    bool m_lastFailed = true; // no reply yet
    bool m_fullAccess = false;
    int m_readRuns = 0;
    bool m_readRunUnanswered = false;
    int m_progressRuns = 0;
    int m_itemsRead = 0;
    std::map<QString, TMenuCacheItem> m_cache;

    QString m_serialNumber;
    QString m_instrumentName;
    QString m_softwareVersion;
    QString m_commsType;
    QString m_register00E1Text;
    QString m_tokenVersion;

    std::array<int32_t, kLinearisationPoints> m_linPoints{};
    uint32_t m_zeroValue = 0;
    uint32_t m_fullScale = 0;
    uint32_t m_spanValue = 0;
    int32_t m_spanScaled = 0;
    int32_t m_decimals = 0;
    QString m_units;
    uint32_t m_value002F = 0;
    QString m_calibrationRecord;

    QString m_oldestRecordText;
    QString m_newestRecordText;
};
