// The program's own texts in the user's language: found by their English wording, line by line,
// with the parts the program fills in kept (and translated where they are known texts themselves).

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/qtprinters.h"
#include "common/testfiles.h"
#include "lang/LumsLang.h"
#include "lang/messagetexts.h"

namespace {

TMessageTexts Sample()
{
    TMessageTexts texts;
    texts.Add("Instrument not responding", "Gerät antwortet nicht");
    texts.Add("The Application will terminate now", "Das Programm wird jetzt beendet");
    texts.Add("Could not open the serial port %1: %2.", "Die Schnittstelle %1 ging nicht auf: %2.");
    texts.Add("Error :- Register %1: %2", "Fehler :- Register %1: %2");
    texts.Add("CRC Required", "CRC erforderlich");
    texts.Add("Move %1 to %2", "Nach %2 kommt %1");
    texts.Add("Please choose a value for \"%1\".", QString::fromUtf8("Bitte einen Wert für „%1“ wählen."));
    texts.Add("%1 of %2", "%1 von %2");
    return texts;
}

TEST(MessageTexts, TranslatesByTheEnglishWording)
{
    const TMessageTexts texts = Sample();
    const struct
    {
        const char* english;
        const char* german;
    } cases[] = {
        {"Instrument not responding", "Gerät antwortet nicht"},
        // Unknown texts, and known ones written differently, stay as they are.
        {"Instrument not Responding", "Instrument not Responding"},
        {"", ""},
        // Each line on its own, line breaks kept.
        {"Instrument not responding\r\nThe Application will terminate now",
         "Gerät antwortet nicht\r\nDas Programm wird jetzt beendet"},
        {"Who knows\nInstrument not responding\n", "Who knows\nGerät antwortet nicht\n"},
        // What the program fills in stays, even with colons and full stops of its own.
        {"Could not open the serial port /dev/ttyS0: No such file: or directory.",
         "Die Schnittstelle /dev/ttyS0 ging nicht auf: No such file: or directory."},
        // A filled-in part that is a known text is translated too, its blanks kept.
        {"Error :- Register 0012:  CRC Required ", "Fehler :- Register 0012:  CRC erforderlich "},
        // Placeholders may move; a "%2" inside a filled-in part is not filled again.
        {"Move a%2 to b", "Nach b kommt a%2"},
        {"Please choose a value for \"Parität\".", "Bitte einen Wert für „Parität“ wählen."},
        // The pattern with the longer fixed text wins over a looser one.
        {"Error :- Register 1 of 2: x", "Fehler :- Register 1 of 2: x"},
        {"1 of 2", "1 von 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts.Translate(QString::fromUtf8(c.english)), QString::fromUtf8(c.german)) << c.english;
}

TEST(MessageTexts, LanguageFileHoldsThemInItsMessagesSection)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("n7viewer.lang");
    WriteFile(file, "[TFrmMain]\nBtnStartGerman=Los\n"
                    "[Messages]\nNotRespondingEnglish=Instrument not responding\n"
                    "NotRespondingGerman=Ger\xC3\xA4t antwortet nicht\n"
                    "HalfEnglish=Only in English\n"
                    "MarkerEnglish=Marked\nMarkerGerman=&$&$?\n");
    TLumsLanguageComp language(file, {}, {"English", "German"});
    EXPECT_EQ(language.TranslateText("Instrument not responding"), "Instrument not responding");
    language.SetLanguage(nullptr, 2);
    EXPECT_EQ(language.TranslateText("Instrument not responding"), QString::fromUtf8("Gerät antwortet nicht"));
    EXPECT_EQ(language.TranslateText("Only in English"), "Only in English");
    EXPECT_EQ(language.TranslateText("Marked"), "Marked");
    EXPECT_EQ(language.TranslateText("Los"), "Los") << "only the [Messages] section holds program texts";
    EXPECT_EQ(TranslateText(nullptr, "Instrument not responding"), "Instrument not responding");

    TLumsLanguageComp without(dir.filePath("missing.lang"), {}, {"English", "German"});
    without.SetLanguage(nullptr, 2);
    EXPECT_EQ(without.TranslateText("Instrument not responding"), "Instrument not responding");
}

} // namespace
