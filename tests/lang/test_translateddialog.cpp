// A dialog takes the current language's texts every time it is shown, and is centred only when it
// first comes up: shown again, it stays where the user put it.

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "common/qtprinters.h"
#include "common/testfiles.h"
#include "lang/LumsLang.h"
#include "lang/translateddialog.h"

namespace {

class TFrmSample : public TTranslatedDialog
{
    Q_OBJECT // the window's class name is its section in the language file

        public : using TTranslatedDialog::TTranslatedDialog;
};

TEST(TranslatedDialog, TranslatesOnEveryShowAndCentresOnlyTheFirstTime)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("n7viewer.lang");
    WriteFile(file, "[TFrmSample]\nLblGreetingGerman=Hallo\n");
    TLumsLanguageComp language(file, {}, {"English", "German"});
    language.SetLanguage(nullptr, 2);

    TFrmSample dialog(&language, nullptr);
    dialog.resize(200, 100);
    auto* label = new QLabel("Hello", &dialog);
    label->setObjectName("LblGreeting");
    dialog.SetCaption("Sample");

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(label->text(), "Hallo");
    EXPECT_EQ(dialog.windowTitle(), "Sample");
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((dialog.frameGeometry().center() - centre).manhattanLength(), 40);

    dialog.hide();
    dialog.move(10, 10);
    WriteFile(file, "[TFrmSample]\nLblGreetingGerman=Guten Tag\n");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(label->text(), "Guten Tag");
    EXPECT_EQ(dialog.pos(), QPoint(10, 10));
}

} // namespace

#include "test_translateddialog.moc"
