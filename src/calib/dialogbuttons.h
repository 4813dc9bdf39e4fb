#pragma once
// A button of the row at the bottom of the log's dialogs, named and with its tool tip.

#include <QBoxLayout>
#include <QPushButton>

inline QPushButton* AddDialogButton(QBoxLayout* row, QWidget* dialog, const char* name, const QString& text,
                                    const QString& hint)
{
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}
