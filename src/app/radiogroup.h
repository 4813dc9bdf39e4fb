#pragma once
// TRadioGroup: a titled group of exclusive choices that may also have none chosen, as a stored
// value that is not among the items leaves it.
//
// At the keyboard it is one stop: Tab lands on the chosen entry (on the first while none is
// chosen), the arrow keys move the choice within the group. A screen reader announces the group by
// its own title, and every entry shows the group's tool tip.

#include <QGroupBox>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;

class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    TRadioGroup(const char* name, const QString& title, const QStringList& items, int columns = 1,
                QWidget* parent = nullptr);

    // The items as the program knows them; the entries may show them in the user's language.
    QStringList Items() const { return m_items; }
    // The entries' captions, one for each item, in order.
    void SetCaptions(const QStringList& captions);
    // The chosen item's position, or -1 when none is chosen.
    int ItemIndex() const;
    // Chooses the item at `index`; an index outside the items leaves none chosen.
    void SetItemIndex(int index);
    // Chooses the item whose text is `text`, or none when no item has that text.
    void SelectText(const QString& text) { SetItemIndex(m_items.indexOf(text)); }
    QString SelectedText() const { return m_items.value(ItemIndex()); }

signals:
    void Clicked(int index);

protected:
    bool event(QEvent* event) override;

private:
    void UpdateTabStop();

    QStringList m_items;
    QButtonGroup* m_buttons = nullptr;
};
