#pragma once
// A modal window that takes the texts of the current language each time it is shown, and comes
// up centred on the screen the first time. A caption set by the caller replaces the window's own.

#include <QDialog>
#include <QString>

class TLumsLanguageComp;

class TTranslatedDialog : public QDialog
{
    Q_OBJECT

public:
    // `language` may be null: the window then keeps its built-in English texts.
    TTranslatedDialog(const TLumsLanguageComp* language, QWidget* parent);

    void SetCaption(const QString& caption) { m_caption = caption; }

protected:
    void showEvent(QShowEvent* event) override;

    const TLumsLanguageComp* m_language;

private:
    QString m_caption;
    bool m_placed = false;
};
