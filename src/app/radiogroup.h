#pragma once
// TRadioGroup: a titled group of exclusive choices that may also have none chosen, as a stored
// value that is not among the items leaves it.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    TRadioGroup(const char* name, const QString& title, const QStringList& items, int columns = 1,
                QWidget* parent = nullptr);

    QStringList Items() const { return m_items; }
    // The chosen item's position, or -1 when none is chosen.
    int ItemIndex() const;
    // Chooses the item at `index`; an index outside the items leaves none chosen.
    void SetItemIndex(int index);
    // Chooses the item whose text is `text`, or none when no item has that text.
    void SelectText(const QString& text) { SetItemIndex(m_items.indexOf(text)); }
    QString SelectedText() const { return m_items.value(ItemIndex()); }

signals:
    void Clicked(int index);

private:
    QStringList m_items;
    QButtonGroup* m_buttons = nullptr;
};
