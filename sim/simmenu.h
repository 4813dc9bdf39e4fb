#pragma once
// The instrument's settings menu, described by the instrument itself through the menu commands:
//   0x01 type (two hexadecimal digits)      0x02 minimum        0x03 maximum (strings: capacity)
//   0x0D option text, data = option index   0x0F permission byte
//   0x14 child list, data = instance: eight characters per child (register, instance)
//   0x15 item header, data = instance: type, permission byte (two digits each), name
//   0x11 raw value   0x05 value as displayed   0x12 write, checked against range, options and level
// Menus start at 0x0011 (setup) and 0x001F (operator menus); the rows are in simmenu_table.cpp.
// Also served here: the products (0xB100 menus, 0xB001, 0xB002, 0xB005, 0xB010, 0xB011, 0xB012,
// 0xB013 and 0x00ED) and the printer's string test and ticket preview (0x004D).
//
// A child list or item header read with an instance addresses that product: the value commands,
// which carry no instance, then act on it. Settings that other parts of the instrument follow (the
// weight's display format, the backlight) are handed to them whenever they change.

#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include "sim/simmenu_table.h"
#include "sim/simmodule.h"
#include "sim/simproducts.h"

class SimMenu : public SimModule
{
public:
    static constexpr int kStringTest = 0x004D;
    static constexpr int kProductAdd = 0xB001;
    static constexpr int kProductDelete = 0xB002; // first step: the selected product may go
    static constexpr int kProductClear = 0xB005;  // every product goes
    static constexpr int kProductSelect = 0xB010; // the selected product's position, from 1
    static constexpr int kProductDeleteConfirm = 0xB011;
    static constexpr int kProductRename = 0xB012;
    static constexpr int kProductsRestored = 0x00ED; // a settings file has rebuilt the products

    using Child = QPair<quint16, quint16>; // register, instance

    explicit SimMenu(SimInstrument& instrument);

    bool Handle(const Tcommsobj& request, Tcommsobj& reply) override;
    void RestoreDefaults(bool factory) override;
    void SaveState(QJsonObject& state) const override;
    void LoadState(const QJsonObject& state) override;

    // Settings as the rest of the instrument reads them: a number or option index (0 for a
    // register that holds none), a string.
    quint32 Setting(quint16 reg) const;
    QString TextSetting(quint16 reg) const;
    int DisplayDecimals() const;
    QString UnitText() const;     // "kg", "g", "t", "lb", "oz", or empty for none
    QString CapacityName() const; // the capacity item is named after the unit
    SimProducts& Products() { return m_products; }
    const SimProducts& Products() const { return m_products; }
    // A ticket printed from the front panel: the shown weight goes into the totals of the product
    // weighed for, and the ticket number moves on.
    void RecordWeighing();

    // The menu as the instrument describes it now.
    const SimMenuItem* Item(quint16 reg) const;
    bool Shown(const SimMenuItem& item) const;
    QString ItemName(const SimMenuItem& item, quint16 instance) const;
    // Nothing for a product instance that does not exist.
    std::optional<QList<Child>> Children(const SimMenuItem& menu, quint16 instance) const;

    // Text of a value field of the ticket language (see simticket.h).
    QString FieldText(int group, int code) const;

private:
    void HandleItem(const SimMenuItem& item, const Tcommsobj& request, Tcommsobj& reply);
    void HandleProductCommand(const Tcommsobj& request, Tcommsobj& reply);
    void HandleStringTest(const Tcommsobj& request, Tcommsobj& reply);
    void AnswerRange(const SimMenuItem& item, bool maximum, Tcommsobj& reply) const;
    void AnswerOptionText(const SimMenuItem& item, const Tcommsobj& request, Tcommsobj& reply) const;
    void AnswerChildren(const SimMenuItem& item, const Tcommsobj& request, Tcommsobj& reply);
    void AnswerHeader(const SimMenuItem& item, const Tcommsobj& request, Tcommsobj& reply);
    bool Address(const SimMenuItem& item, const Tcommsobj& request, Tcommsobj& reply, quint16& instance);
    void ReadValue(const SimMenuItem& item, bool formatted, Tcommsobj& reply) const;
    void WriteValue(const SimMenuItem& item, const Tcommsobj& request, Tcommsobj& reply);

    // The value of a number or option item where it is kept now; nothing (and an error in
    // `reply`) for a product setting while no product is addressed.
    std::optional<quint32> NumberValue(const SimMenuItem& item, Tcommsobj* reply = nullptr) const;
    std::optional<QString> TextValue(const SimMenuItem& item, Tcommsobj* reply = nullptr) const;
    QString Formatted(const SimMenuItem& item, quint32 raw) const;
    int DecimalsOf(const SimMenuItem& item) const;
    // 0, or the error bits a value is refused with.
    static quint32 CheckNumber(const SimMenuItem& item, quint32 raw);
    static quint32 CheckText(const SimMenuItem& item, const QString& text);
    void StoreNumber(const SimMenuItem& item, quint32 raw);
    void RescaleWeights(int fromDecimals, int toDecimals);
    void ApplySettings();
    void SetDefaults(bool factory);
    QString WeightField(qint64 value) const;

    QHash<quint16, int> m_index; // register -> row of the table
    QHash<quint16, quint32> m_numbers;
    QHash<quint16, QString> m_texts;
    SimProducts m_products;
};
