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
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
