#include "lang/translateddialog.h"

#include <QGuiApplication>
#include <QScreen>

#include "lang/LumsLang.h"

TTranslatedDialog::TTranslatedDialog(const TLumsLanguageComp* language, QWidget* parent)
    : QDialog(parent), m_language(language)
{
}

void TTranslatedDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_language)
        m_language->Translate(this);
    if (!m_caption.isEmpty())
        setWindowTitle(m_caption);
    // Centred when it first comes up; shown again (restored, reopened) it stays where the user put it.
    if (!m_placed) {
        m_placed = true;
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}
