#include "app/radiogroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const char* name, const QString& title, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(title, parent), m_items(items), m_buttons(new QButtonGroup(this))
{
    setObjectName(name);
    // Inside another group a screen reader would announce the outer group's title instead.
    setAccessibleName(QString(title).remove('&'));
    auto* layout = new QGridLayout(this);
    const int rows = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        m_buttons->addButton(button, i);
        // Filled column by column, as the items read top to bottom.
        layout->addWidget(button, i % rows, i / rows);
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, &TRadioGroup::Clicked);
    connect(m_buttons, &QButtonGroup::idToggled, this, &TRadioGroup::UpdateTabStop);
    UpdateTabStop();
}

void TRadioGroup::SetCaptions(const QStringList& captions)
{
    for (int i = 0; i < captions.size(); ++i)
        if (QAbstractButton* button = m_buttons->button(i))
            button->setText(captions[i]);
}

int TRadioGroup::ItemIndex() const
{
    return m_buttons->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps its checked button; it lets go only while not exclusive.
    m_buttons->setExclusive(false);
    for (QAbstractButton* button : m_buttons->buttons())
        button->setChecked(false);
    m_buttons->setExclusive(true);
    UpdateTabStop();
}

bool TRadioGroup::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTipChange)
        for (QAbstractButton* button : m_buttons->buttons())
            button->setToolTip(toolTip());
    return QGroupBox::event(event);
}

// Only the chosen entry takes Tab; the others take the focus from a click or an arrow key.
void TRadioGroup::UpdateTabStop()
{
    QAbstractButton* stop = m_buttons->checkedButton();
    if (!stop)
        stop = m_buttons->button(0);
    for (QAbstractButton* button : m_buttons->buttons())
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}
