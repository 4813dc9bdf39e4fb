/*
 * Wraps a program version record: its text entries by name, and its FileVersion split into four
 * parts.
 */
#include "app/CEVersionInfo.h"

#include "n7version.h" // generated: N7ProgramVersionRecord()

const QStringList& TCEVersionInfo::Names()
{
    // Built once, on the first call, so the returned reference stays valid.
    static const QStringList names{"CompanyName",    "FileDescription", "FileVersion",      "InternalName",
                                   "LegalCopyright", "LegalTradeMarks", "OriginalFilename", "ProductName",
                                   "ProductVersion", "Comments"};
    return names;
}

TCEVersionInfo::TCEVersionInfo(const TVersionRecord& record) : m_record(record)
{
    const QString version = Text("FileVersion");
    // The separator is "." when present, otherwise ",". "1.2" gives the parts "1", "2", "" and "",
    // because value() yields empty text past the end.
    const QChar separator = version.contains('.') ? QChar('.') : QChar(',');
    // An absent record, or a version with no separator, sets all four parts to kNotAvailable.
    if (version.isEmpty() || !m_record.present || !version.contains(separator)) {
        for (QString& part : m_parts)
            part = kNotAvailable;
        return;
    }
    const QStringList parts = version.split(separator);
    for (int i = 0; i < 4; ++i)
        m_parts[i] = parts.value(i).trimmed();
}

QString TCEVersionInfo::Text(const QString& name) const
{
    return m_record.present ? m_record.texts.value(name) : kNotAvailable;
}

TVersionRecord ProgramVersionRecord()
{
    return N7ProgramVersionRecord();
}
