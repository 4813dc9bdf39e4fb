/*
 * A top-level window showing a read-only, unwrapped text view that fills it. Add appends only
 * while the window is visible, and translation is applied each time it is shown.
 */
#include "app/Debug.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "lang/LumsLang.h"

TFrmDebug::TFrmDebug(const TLumsLanguageComp* language, QWidget* parent)
    : QWidget(parent, Qt::Window), m_language(language)
{
    setObjectName("FrmDebug");
    setWindowTitle("FrmDebug");
    resize(480, 320);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setAccessibleName("Trace lines");
    Memo->setToolTip("The data store's trace lines");
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo);
}

void TFrmDebug::Add(const QString& text)
{
    // Hidden means dropped: lines are not kept for a later show.
    if (isVisible())
        Memo->appendPlainText(text);
}

QString TFrmDebug::Text() const
{
    return Memo->toPlainText();
}

void TFrmDebug::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs on every show rather than once at construction; with no language component the fixed
    // English texts stay.
    if (m_language)
        m_language->Translate(this);
}
