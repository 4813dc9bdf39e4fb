/*
 * Keeps the product list as a vector in creation order, together with the selected instance and an
 * optional instance armed for the two-step delete. Each product starts with a copy of the defaults
 * map given at construction. A new product's instance comes from FreeInstance, the lowest unused
 * number from 2. Select, Add, SelectNumber, ConfirmDelete, Clear, Reset and Load all set the
 * selection. ArmDelete marks the selected product and ConfirmDelete removes it, and Clear, Reset
 * and Load also drop the mark. Save and Load map the list to and from one JSON object, whose value
 * keys come from SimInstrument::Hex of each register.
 */
#include "sim/simproducts.h"

#include <algorithm>

#include <QJsonArray>

#include "sim/siminstrument.h"

namespace {

const QString kProductsKey = QStringLiteral("products");
const QString kSelectedKey = QStringLiteral("selected");

const char* const kFactoryProducts[] = {"GRAVEL", "SAND"};
const QString kFreshName = QStringLiteral("PROD 1"); // the product that remains when the list is cleared

QString RegKey(quint16 reg)
{
    return SimInstrument::Hex(reg, 4);
}

} // namespace

SimProducts::SimProducts(QHash<quint16, quint32> defaults) : m_defaults(std::move(defaults))
{
    // Starting with the factory products means the list is not empty after construction.
    Reset();
}

SimProduct SimProducts::Make(quint16 instance, const QString& name) const
{
    SimProduct product;
    product.instance = instance;
    product.name = name;
    // Every product gets a full copy of the defaults, so its values hold exactly the default
    // registers, which are the keys Load looks for.
    product.values = m_defaults;
    return product;
}

void SimProducts::Reset()
{
    m_products.clear();
    // GRAVEL gets instance 2 and SAND gets instance 3, and GRAVEL is selected.
    quint16 instance = kFirstProductInstance;
    for (const char* name : kFactoryProducts)
        m_products.push_back(Make(instance++, QString::fromLatin1(name)));
    m_selected = kFirstProductInstance;
    m_armed.reset();
}

const SimProduct* SimProducts::Find(quint16 instance) const
{
    const auto it = std::find_if(m_products.begin(), m_products.end(),
                                 [instance](const SimProduct& p) { return p.instance == instance; });
    return it == m_products.end() ? nullptr : &*it;
}

SimProduct* SimProducts::Find(quint16 instance)
{
    // Reuses the const search. The cast only removes const from a pointer into m_products, which
    // this non-const call may change.
    return const_cast<SimProduct*>(std::as_const(*this).Find(instance));
}

bool SimProducts::Select(quint16 instance)
{
    // The list and ALL instances are always accepted although no SimProduct has them, so
    // SelectedProduct is null while one of them is selected.
    if (instance != kListInstance && instance != kAllInstance && !Find(instance))
        return false;
    m_selected = instance;
    return true;
}

int SimProducts::SelectedNumber() const
{
    // With GRAVEL and SAND, selecting SAND (instance 3) gives 2. The list, ALL or an instance no
    // longer in the list gives 0.
    for (size_t i = 0; i < m_products.size(); ++i) {
        if (m_products[i].instance == m_selected)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

std::optional<quint16> SimProducts::FreeInstance() const
{
    // Below 20 products the loop finds the lowest gap. With instances {2, 4}, the next product
    // gets 3.
    if (static_cast<int>(m_products.size()) >= kMaxProducts)
        return std::nullopt;
    quint16 instance = kFirstProductInstance;
    while (Find(instance))
        ++instance;
    return instance;
}

quint32 SimProducts::CheckName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return SimError::IllegalValue;
    // Refuses characters below 0x20 (control characters) and above 0xFF (outside Latin-1).
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() > 0xFF; }))
        return SimError::IllegalValue;
    // Length is checked last, so an overlong name that also holds a control character reports
    // IllegalValue, not OverRange.
    if (name.size() > kNameCapacity)
        return SimError::OverRange;
    return 0;
}

quint32 SimProducts::Add(const QString& name)
{
    if (const quint32 refused = CheckName(name))
        return refused;
    const std::optional<quint16> instance = FreeInstance();
    if (!instance)
        return SimError::IllegalOperation; // the list is full
    // Products are listed in the order they were made.
    m_products.push_back(Make(*instance, name));
    m_selected = *instance;
    return 0;
}

quint32 SimProducts::Rename(const QString& name)
{
    SimProduct* product = SelectedProduct();
    if (!product)
        return SimError::IllegalOperation;
    if (const quint32 refused = CheckName(name))
        return refused;
    product->name = name;
    return 0;
}

quint32 SimProducts::ArmDelete()
{
    // The earlier mark is dropped first, so a refused arm leaves nothing armed.
    m_armed.reset();
    // The list and "ALL" cannot go, and neither can the last product: the instrument always weighs
    // for some product.
    if (!SelectedProduct() || m_products.size() < 2)
        return SimError::IllegalOperation;
    m_armed = m_selected;
    return 0;
}

quint32 SimProducts::ConfirmDelete()
{
    const std::optional<quint16> armed = m_armed;
    m_armed.reset();
    // The armed product must still exist and must not be the last one. The mark is used up whether
    // or not this succeeds.
    if (!armed || !Find(*armed) || m_products.size() < 2)
        return SimError::IllegalOperation;
    std::erase_if(m_products, [&](const SimProduct& p) { return p.instance == *armed; });
    // The selection moves to the first product in list order, whatever was selected before.
    m_selected = m_products.front().instance;
    return 0;
}

quint32 SimProducts::Clear()
{
    m_armed.reset();
    m_products.clear();
    // The fresh product takes instance 2 again, with default values and zero totals.
    m_products.push_back(Make(kFirstProductInstance, kFreshName));
    m_selected = kFirstProductInstance;
    return 0;
}

quint32 SimProducts::SelectNumber(quint32 number)
{
    // `number` is unsigned, so only 0 is UnderRange here. Anything past the list length is
    // OverRange.
    if (number < 1)
        return SimError::UnderRange;
    if (number > m_products.size())
        return SimError::OverRange;
    m_selected = m_products.at(number - 1).instance;
    return 0;
}

void SimProducts::ClearTotals(SimProduct* product)
{
    for (SimProduct& p : m_products) {
        // A null product clears every product. A pointer that is not into m_products clears none.
        if (!product || &p == product) {
            p.totalWeight = 0;
            p.totalCount = 0;
        }
    }
}

QJsonObject SimProducts::Save() const
{
    QJsonArray list;
    for (const SimProduct& p : m_products) {
        QJsonObject values;
        for (auto it = p.values.begin(); it != p.values.end(); ++it)
            values[RegKey(it.key())] = static_cast<qint64>(it.value());
        list.append(QJsonObject{
            {QStringLiteral("instance"), p.instance},
            {QStringLiteral("name"), p.name},
            {QStringLiteral("values"), values},
            {QStringLiteral("totalWeight"), p.totalWeight},
            {QStringLiteral("totalCount"), static_cast<qint64>(p.totalCount)},
        });
    }
    // The selection is saved even when it is the list or ALL instance, and Load accepts it through
    // Select.
    return QJsonObject{{kProductsKey, list}, {kSelectedKey, m_selected}};
}

void SimProducts::Load(const QJsonObject& state, const ValueCheck& accepts)
{
    std::vector<SimProduct> loaded;
    for (const QJsonValue& entry : state.value(kProductsKey).toArray()) {
        const QJsonObject o = entry.toObject();
        // A missing or non-integer instance reads as -1 and the entry is skipped.
        const qint64 instance = o.value(QStringLiteral("instance")).toInteger(-1);
        const QString name = o.value(QStringLiteral("name")).toString();
        const bool taken =
            std::any_of(loaded.begin(), loaded.end(), [&](const SimProduct& p) { return p.instance == instance; });
        // Only this entry is skipped, not the whole load. That happens for an instance below 2 or
        // above 16 bits, a repeated instance, a refused name, or any entry once 20 products are
        // loaded.
        if (instance < kFirstProductInstance || instance > 0xFFFF || taken || CheckName(name) != 0 ||
            static_cast<int>(loaded.size()) >= kMaxProducts)
            continue;
        SimProduct product = Make(static_cast<quint16>(instance), name);
        const QJsonObject values = o.value(QStringLiteral("values")).toObject();
        // Only the default registers are read, and keys the file holds beyond them are ignored. A
        // missing, negative, oversized or refused value keeps its default.
        for (auto it = product.values.begin(); it != product.values.end(); ++it) {
            const qint64 v = values.value(RegKey(it.key())).toInteger(-1);
            if (v >= 0 && v <= 0xFFFFFFFFLL && accepts(it.key(), static_cast<quint32>(v)))
                it.value() = static_cast<quint32>(v);
        }
        product.totalWeight = o.value(QStringLiteral("totalWeight")).toInteger(0);
        // Clamped to 0..0xFFFFFFFF, so a stored -5 loads as 0.
        product.totalCount =
            static_cast<quint32>(qBound<qint64>(0, o.value(QStringLiteral("totalCount")).toInteger(0), 0xFFFFFFFFLL));
        loaded.push_back(std::move(product));
    }
    // A state with no valid product leaves the current list, selection and mark as they were.
    if (loaded.empty())
        return;
    m_products = std::move(loaded);
    m_armed.reset();
    const qint64 selected = state.value(kSelectedKey).toInteger(-1);
    // Select runs after m_products is replaced, so the saved selection is checked against the
    // loaded list. Otherwise the first loaded product is selected.
    if (selected < 0 || selected > 0xFFFF || !Select(static_cast<quint16>(selected)))
        m_selected = m_products.front().instance;
}
