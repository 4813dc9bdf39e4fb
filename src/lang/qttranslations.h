#pragma once
// Qt's own texts (the standard buttons of message boxes, the file and print dialogs, the tabs'
// scroll buttons, the serial port's error texts) in the program's language, from the translations
// installed with Qt. Where they are missing, Qt's texts stay English and nothing is said.

#include <memory>
#include <vector>

#include <QString>

class QTranslator;

class TQtTranslations
{
public:
    TQtTranslations();
    ~TQtTranslations();
    TQtTranslations(const TQtTranslations&) = delete;
    TQtTranslations& operator=(const TQtTranslations&) = delete;

    // Qt's texts in the language named in English ("German"); any other name, or none, gives Qt's
    // English. Each call replaces what the last one installed.
    void Use(const QString& language);
    // The language whose translations are installed; empty while Qt speaks English.
    QString Installed() const { return m_installed; }

private:
    void Remove();

    std::vector<std::unique_ptr<QTranslator>> m_translators;
    QString m_installed;
};
