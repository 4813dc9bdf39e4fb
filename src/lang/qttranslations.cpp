/*
 * Installs Qt's translation catalogues for a language named in English and removes them again. Use
 * maps the name to a QLocale language, loads each catalogue from Qt's translations folder and
 * keeps the translators it installed, so that Remove and the destructor can uninstall them.
 */
#include "lang/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's catalogues that hold texts this program shows.
const char* const kCatalogues[] = {"qtbase", "qtserialport"};

QLocale::Language LanguageNamed(const QString& name)
{
    // Compares the English name of each QLocale language; an unknown name gives AnyLanguage.
    for (int language = QLocale::C + 1; language <= QLocale::LastLanguage; ++language)
        if (QLocale::languageToString(QLocale::Language(language)) == name)
            return QLocale::Language(language);
    return QLocale::AnyLanguage;
}

} // namespace

TQtTranslations::TQtTranslations() = default;

TQtTranslations::~TQtTranslations()
{
    Remove();
}

void TQtTranslations::Use(const QString& language)
{
    if (language == m_installed)
        return;
    Remove();
    const QLocale::Language wanted = LanguageNamed(language);
    // Here the earlier catalogues are already removed, so Qt speaks English and no language counts
    // as installed.
    if (wanted == QLocale::AnyLanguage || wanted == QLocale::English || !QCoreApplication::instance())
        return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : kCatalogues) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QLocale(wanted), QString::fromLatin1(catalogue), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator.get()))
            m_translators.push_back(std::move(translator));
    }
    // When no catalogue loads, the name is not kept, so the same name is tried again on the next
    // call.
    if (!m_translators.empty())
        m_installed = language;
}

void TQtTranslations::Remove()
{
    for (const auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
    m_translators.clear();
    m_installed.clear();
}
