#pragma once
// The simulated instrument: one request text in, at most one reply text out. It owns the modules
// that serve each group of registers, the passcode levels, the setup session, the clock and the
// display text. It knows nothing of wires or ports (SimLink does that).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QJsonObject>
#include <QRandomGenerator>
#include <QString>

#include "link/comms.h"
#include "sim/simmodule.h"

// Error bits of an error reply (the data of a reply whose address byte has 0x40 set).
namespace SimError {
inline constexpr quint32 CrcRequired = 0x0008;
inline constexpr quint32 SessionTimedOut = 0x0010;
inline constexpr quint32 BadParameter = 0x0040;
inline constexpr quint32 SaveFailed = 0x0080;
inline constexpr quint32 IllegalOperation = 0x0100;
inline constexpr quint32 IllegalValue = 0x0200;
inline constexpr quint32 OverRange = 0x0400;
inline constexpr quint32 UnderRange = 0x0800;
inline constexpr quint32 AccessDenied = 0x1000;
inline constexpr quint32 NotImplemented = 0x2000;
inline constexpr quint32 UnknownError = 0x4000;
} // namespace SimError

// Command bytes of the register protocol.
namespace SimCommand {
inline constexpr int Execute = 0x10;
inline constexpr int Read = 0x11;
inline constexpr int Write = 0x12;
inline constexpr int ReadFormatted = 0x05;
} // namespace SimCommand

class SimInstrument
{
public:
    static constexpr int kLevelCount = 3; // 0 date and time, 1 safe setup, 2 full setup

    explicit SimInstrument(quint32 seed = 1, int dataStoreRecords = 200);
    ~SimInstrument();
    SimInstrument(const SimInstrument&) = delete;
    SimInstrument& operator=(const SimInstrument&) = delete;

    // One request text (a message without its frame) in; the reply text, if the instrument answers.
    // A text that does not parse gets no answer; an unknown register gets " Feature Not implemented ".
    std::optional<QString> HandleMessage(const QString& text);

    // The instrument's clock in ms since it started; tests drive it by hand, n7sim from a timer.
    void Advance(qint64 nowMs);
    qint64 NowMs() const { return m_nowMs; }
    QRandomGenerator& Random() { return m_random; }
    int DataStoreRecords() const { return m_dataStoreRecords; }

    // Passcode levels. Opening a level opens the ones below it as well; a level without a passcode
    // (set by the access module) is always open.
    bool LevelOpen(int level) const;
    void SetLevelGuarded(int level, bool guarded);
    void OpenLevel(int level);
    void CloseLevel(int level); // closes `level` and the ones above it
    void CloseLevels();
    // Fills `reply` with " Access Denied " and returns false when `level` is not open.
    bool RequireLevel(int level, Tcommsobj& reply) const;

    // The setup session (register 0x00EF): open while the program keeps writing "FF" to it.
    bool SessionOpen() const { return m_sessionOpen; }
    void OpenSession(); // opens or refreshes it
    void EndSession();
    // Without a refresh for this long the instrument ends the session and closes every open level.
    static constexpr qint64 kSessionTimeoutMs = 30000;

    // Saving (register 0x0010): the store function keeps the state (n7sim writes its state file);
    // when it fails the save is answered with " Save Settings Failed ".
    using StoreFunction = std::function<bool(const QJsonObject& state)>;
    void SetStore(StoreFunction store) { m_store = std::move(store); }
    bool Save();
    // The instrument restarts (register 0x0016): levels close, the session ends, the display greets.
    void Restart();

    // A text the display shows instead of the weight: a message for a while ("Print", "Error"), else
    // a held text (a key mode's entry or menu name; empty for the weight). SimDisplay adds the weight.
    QString DisplayText() const;
    void SetDisplayText(const QString& text) { m_displayText = text; }
    // `annunciators` (N7Panel::Annunciator bits) light with the message.
    void ShowMessage(const QString& text, qint64 durationMs = 1500, quint32 annunciators = 0);
    // The annunciators of the message shown now (0 when none shows).
    quint32 Annunciators() const;

    // Defaults and factory settings: every module restores its own settings.
    void RestoreDefaults(bool factory);
    // The state file: each module's settings under its own key.
    QJsonObject SaveState() const;
    void LoadState(const QJsonObject& state);
    // Set whenever a setting changes; n7sim writes the state file when it sees it.
    void MarkChanged() { m_changed = true; }
    bool TakeChanged();

    // Fills `reply` as an error reply with `bits`, keeping the request's register and command.
    static void SetError(Tcommsobj& reply, quint32 bits);
    // The data of a write as a hexadecimal number (1 to 8 digits); otherwise fills `reply` with
    // " Bad Parameter " and returns nothing.
    static std::optional<quint32> HexData(const Tcommsobj& request, Tcommsobj& reply);
    // As HexData, then checks min..max and answers " Under Range " or " Over Range " outside it.
    static std::optional<quint32> HexDataInRange(const Tcommsobj& request, Tcommsobj& reply, quint32 min, quint32 max);
    // Upper-case hexadecimal without leading zeros, or zero-padded to `digits`.
    static QString Hex(quint32 value, int digits = 0);

    // Another module, e.g. Module<SimMenu>() for setting values; null when it is not fitted.
    template <class T> T* Module()
    {
        for (auto& m : m_modules) {
            if (auto* found = dynamic_cast<T*>(m.get()))
                return found;
        }
        return nullptr;
    }
    void AddModule(std::unique_ptr<SimModule> module);
    template <class T> T* Add()
    {
        auto module = std::make_unique<T>(*this);
        T* raw = module.get();
        AddModule(std::move(module));
        return raw;
    }

private:
    void CheckSessionTimeout();

    StoreFunction m_store;
    QRandomGenerator m_random;
    int m_dataStoreRecords;
    qint64 m_nowMs = 0;
    int m_openLevel = -1; // highest open level; the ones below it are open too
    bool m_levelGuarded[kLevelCount] = {true, true, true};
    bool m_sessionOpen = false;
    bool m_sessionTimedOut = false;
    qint64 m_lastSessionMs = 0;
    QString m_displayText;
    QString m_messageText;
    qint64 m_messageUntilMs = 0;
    quint32 m_messageAnnunciators = 0;
    bool m_changed = false;
    std::vector<std::unique_ptr<SimModule>> m_modules;
};
