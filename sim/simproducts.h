#pragma once
// The instrument's product list. Each product has a name, its own settings (the items of its menu)
// and its totals. In the menu every product is a menu of register 0xB100 with the product's
// instance; instance 0 is the menu listing them and instance 1 ("ALL") the totals of all products.
// A product keeps its instance for life; a new one takes the lowest free instance from 2.
//
// The program addresses a product by reading a menu header or child list with its instance; that
// product is then the selected one, which the product registers act on. Operations answer 0, or
// the error bits of their refusal.

#include <functional>
#include <optional>
#include <vector>

#include <QHash>
#include <QJsonObject>
#include <QString>

struct SimProduct
{
    quint16 instance = 0;
    QString name;
    QHash<quint16, quint32> values; // the product's settings by register
    qint64 totalWeight = 0;         // in units of the last displayed digit
    quint32 totalCount = 0;
};

class SimProducts
{
public:
    static constexpr int kMaxProducts = 20;
    static constexpr int kNameCapacity = 12;
    static constexpr quint16 kListInstance = 0;
    static constexpr quint16 kAllInstance = 1;
    static constexpr quint16 kFirstProductInstance = 2;

    // `defaults`: the settings a new product starts with.
    explicit SimProducts(QHash<quint16, quint32> defaults);

    // The products the instrument leaves the factory with.
    void Reset();
    const std::vector<SimProduct>& List() const { return m_products; }
    const SimProduct* Find(quint16 instance) const;
    SimProduct* Find(quint16 instance);

    // Addressing: the list (0), "ALL" (1) or an existing product; false for anything else.
    bool Select(quint16 instance);
    quint16 Selected() const { return m_selected; }
    SimProduct* SelectedProduct() { return Find(m_selected); }
    const SimProduct* SelectedProduct() const { return Find(m_selected); }
    // Position of the selected product in the list, from 1; 0 when no product is selected.
    int SelectedNumber() const;

    quint32 Add(const QString& name);    // the new product becomes the selected one
    quint32 Rename(const QString& name); // the selected product
    quint32 ArmDelete();                 // first step: the selected product may go
    quint32 ConfirmDelete();             // second step: it goes, with its totals
    void Disarm() { m_armed.reset(); }
    quint32 Clear();                       // every product goes; one fresh product remains
    quint32 SelectNumber(quint32 number);  // by position, from 1
    void ClearTotals(SimProduct* product); // null: every product's

    // 0, or the error bits a name is refused with.
    static quint32 CheckName(const QString& name);

    QJsonObject Save() const;
    // Takes the products of a saved state when it holds at least one valid product; a setting that
    // `accepts` refuses keeps its default.
    using ValueCheck = std::function<bool(quint16 reg, quint32 value)>;
    void Load(const QJsonObject& state, const ValueCheck& accepts);

private:
    SimProduct Make(quint16 instance, const QString& name) const;
    std::optional<quint16> FreeInstance() const;

    QHash<quint16, quint32> m_defaults;
    std::vector<SimProduct> m_products;
    quint16 m_selected = kFirstProductInstance;
    std::optional<quint16> m_armed;
};
