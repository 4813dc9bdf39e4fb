#pragma once
// TFrmDebug: the debug window, a plain log of trace lines. It is shown when the program was
// started with "-d"; lines that arrive while it is hidden are dropped.

#include <QWidget>

class QPlainTextEdit;
class TLumsLanguageComp;

class TFrmDebug : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmDebug(const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);

    void Add(const QString& text);
    QString Text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TLumsLanguageComp* m_language;
    QPlainTextEdit* Memo = nullptr;
};
