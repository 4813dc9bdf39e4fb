/*
 * Turns key codes written to the key register into the panel's behaviour in one of three modes:
 * weighing, ID entry and the setup menu. Handle checks the code and remembers it for reads, then
 * Press dispatches on the current mode. Every mode change goes through SetMode, which also sets
 * the instrument's held display text, while short messages go through ShowMessage and overlay that
 * text. The load cell, clock, menu and data store modules are looked up at each press rather than
 * kept.
 */
#include "sim/simkeys.h"

#include "panelgen/panelgeometry.h"
#include "sim/simclock.h"
#include "sim/simdatastore.h"
#include "sim/simdisplay.h"
#include "sim/siminstrument.h"
#include "sim/simloadcell.h"
#include "sim/simmenu.h"

namespace {
// The highest code is Enter; any code above it is refused with an illegal-value error.
constexpr int kHighestCode = 22;
const QString kEnd = QStringLiteral("End");
} // namespace

QStringList SimKeys::MenuNames() const
{
    // The setup menu's own top-level names, as the settings menu describes them.
    QStringList names;
    if (const SimMenu* menu = m_instrument.Module<SimMenu>()) {
        const SimMenuItem* root = menu->Item(SimMenuReg::SetupMenu);
        // A missing root and a Children call that returns nothing both leave the list empty, which
        // leads to the fixed fallback names below.
        const auto children = root ? menu->Children(*root, 0) : std::nullopt;
        for (const SimMenu::Child& child : children.value_or(QList<SimMenu::Child>())) {
            const SimMenuItem* item = menu->Item(child.first);
            if (item && menu->Shown(*item))
                names.append(menu->ItemName(*item, child.second));
        }
    }
    // "End" is appended in every case, so the list is never empty and the modulo in PressInMenu
    // never divides by zero.
    if (names.isEmpty())
        names = {QStringLiteral("GEnErL"), QStringLiteral("SCALE"), QStringLiteral("SEriAL")};
    names.append(kEnd);
    return names;
}

bool SimKeys::Handle(const Tcommsobj& request, Tcommsobj& reply)
{
    if (request.Register != kKeyRegister)
        return false;
    if (request.Command == SimCommand::Read) {
        reply.DataText = SimInstrument::Hex(m_lastCode, 4);
        return true;
    }
    if (request.Command != SimCommand::Write) {
        SimInstrument::SetError(reply, SimError::IllegalOperation);
        return true;
    }
    const std::optional<quint32> value = SimInstrument::HexData(request, reply);
    if (!value)
        return true;
    // The long-press bit is masked off before the code check. For example, 0x8E is a held PRINT
    // (code 14), 0x100 fails the 0xFF limit and 0x17 (23) fails the code limit.
    const int code = static_cast<int>(*value & ~kLongPress);
    if (*value > 0xFF || code > kHighestCode) {
        SimInstrument::SetError(reply, SimError::IllegalValue);
        return true;
    }
    // The raw value, long-press bit included, is what a later read returns.
    m_lastCode = *value;
    Press(code, (*value & kLongPress) != 0);
    reply.DataText = request.DataText;
    return true;
}

void SimKeys::Restart()
{
    m_entry.clear();
    SetMode(Mode::Weighing);
}

void SimKeys::Press(int code, bool longPress)
{
    switch (m_mode) {
    case Mode::Weighing:
        PressInWeighing(code, longPress);
        break;
    case Mode::Entry:
        PressInEntry(code);
        break;
    case Mode::Menu:
        PressInMenu(code);
        break;
    }
}

void SimKeys::Show(const QString& text) const
{
    m_instrument.ShowMessage(text, kMessageMs);
}

void SimKeys::SetMode(Mode mode)
{
    m_mode = mode;
    switch (mode) {
    case Mode::Weighing:
        m_instrument.SetDisplayText(QString());
        break;
    case Mode::Entry:
        m_instrument.SetDisplayText(m_entry);
        break;
    case Mode::Menu:
        m_instrument.SetDisplayText(MenuNames().at(m_menuIndex));
        break;
    }
}

void SimKeys::PressInWeighing(int code, bool longPress)
{
    SimLoadCell* cell = m_instrument.Module<SimLoadCell>();
    const auto weighing = [&](bool done) {
        if (!done)
            Show(QStringLiteral("Error"));
    };
    switch (code) {
    case Zero:
        weighing(cell && cell->ZeroKey());
        break;
    case Tare:
        // A held TARE with no load cell does nothing, whereas the other weighing keys show "Error"
        // when the cell is missing.
        if (longPress && cell)
            cell->ClearTare();
        else
            weighing(cell && cell->TareKey());
        break;
    case GrossNet:
        if (cell && cell->GrossNetKey())
            Show(cell->Weighing().netMode ? QStringLiteral("nEt") : QStringLiteral("GroSS"));
        else
            Show(QStringLiteral("Error"));
        break;
    case Print:
        // Only a short PRINT records the weighing; a held one shows "totAL" without touching
        // totals or the store.
        if (!longPress)
            RecordPrintedWeighing();
        m_instrument.ShowMessage(longPress ? QStringLiteral("totAL") : QStringLiteral("Print"), kMessageMs,
                                 N7Panel::AnnPrint);
        break;
    case Function:
        if (const SimClock* clock = m_instrument.Module<SimClock>())
            Show(clock->Now().toString(longPress ? QStringLiteral("dd.MM.yy") : QStringLiteral("HH.mm.ss")));
        break;
    case Setup:
        if (longPress) {
            m_menuIndex = 0;
            SetMode(Mode::Menu);
        } else {
            Show(QStringLiteral("HoLd"));
        }
        break;
    case Up:
    case Down:
    case Escape:
    case Enter:
    case Clear:
        break; // nothing to step, leave or take
    // Digits 0..9, the point and code 10 all start a fresh entry. A code that adds nothing, such
    // as 10, leaves the entry empty, so the mode falls straight back to weighing.
    default:   // a digit or the point starts an entry
        m_entry.clear();
        SetMode(Mode::Entry);
        PressInEntry(code);
        break;
    }
}

int SimKeys::EntryCapacity() const
{
    const SimDisplay* display = m_instrument.Module<SimDisplay>();
    // The entry holds as many digits as the display layout shows, or six without a display.
    return display ? N7Panel::DigitCount(display->Layout()) : 6;
}

void SimKeys::PressInEntry(int code)
{
    // Points do not count towards capacity, so a capacity of 6 allows "123.456".
    const int digits = static_cast<int>(m_entry.size() - m_entry.count(u'.'));
    if (code <= 9) {
        if (digits < EntryCapacity())
            m_entry += QChar(u'0' + code);
    } else if (code == Point) {
        if (!m_entry.contains(u'.'))
            m_entry += m_entry.isEmpty() ? QStringLiteral("0.") : QStringLiteral(".");
    } else if (code == Clear) {
        m_entry.chop(1);
    } else if (code == Escape) {
        // Escape, or clearing the last character, empties the entry, so the mode check after the
        // branches returns to weighing.
        m_entry.clear();
    } else if (code == Enter) {
        // ENT keeps the typed text for LastEntry and leaves entry mode before showing "donE", so
        // the message overlays the weight.
        m_lastEntry = m_entry;
        m_entry.clear();
        SetMode(Mode::Weighing);
        Show(QStringLiteral("donE"));
        return;
    }
    // The other keys are held back while an entry is open.
    SetMode(m_entry.isEmpty() ? Mode::Weighing : Mode::Entry);
}

void SimKeys::PressInMenu(int code)
{
    const int count = static_cast<int>(MenuNames().size());
    switch (code) {
    case Up:
        // Adding count before subtracting keeps the index non-negative, so UP on the first name
        // wraps round to "End".
        m_menuIndex = (m_menuIndex + count - 1) % count;
        break;
    case Down:
        m_menuIndex = (m_menuIndex + 1) % count;
        break;
    case Escape:
    case Setup:
        SetMode(Mode::Weighing);
        return;
    case Enter:
        // Only ENT on "End" leaves the menu; ENT on any other name shows "--PC--" and stays.
        if (MenuNames().at(m_menuIndex) == kEnd) {
            SetMode(Mode::Weighing);
            return;
        }
        Show(QStringLiteral("--PC--")); // the panel's setup is done from the computer here
        break;
    default:
        break;
    }
    // Setting menu mode again refreshes the held text to the newly selected name.
    SetMode(Mode::Menu);
}

// A ticket printed from the panel: the weighing counts towards the product's totals and is kept in
// the data store, as the legal record of a printed weight.
void SimKeys::RecordPrintedWeighing()
{
    SimMenu* menu = m_instrument.Module<SimMenu>();
    if (menu)
        menu->RecordWeighing();
    const SimLoadCell* cell = m_instrument.Module<SimLoadCell>();
    const SimClock* clock = m_instrument.Module<SimClock>();
    // The totals are recorded through the menu even when the record cannot be stored. The record
    // is stored only when the store, load cell and clock are all fitted, and the unit text is
    // empty without the menu.
    if (SimDataStore* store = m_instrument.Module<SimDataStore>(); store && cell && clock) {
        const SimWeighing w = cell->Weighing();
        store->Append(clock->Now(), cell->FormatDisplayUnits(w.gross), cell->FormatDisplayUnits(w.tare),
                      menu ? menu->UnitText() : QString());
    }
}
