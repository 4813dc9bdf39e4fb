// The session's windows as the program shows them through its prompts: what they accept, what
// they show, and the plain values they hand back.

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/dialogprompts.h"
#include "app/newproduct.h"
#include "app/sessiondialogs.h"
#include "common/qtprinters.h"
#include "common/scriptedprompts.h"
#include "link/linkengine.h"

namespace {

// Acts on the modal window once it is up (the prompt's exec() runs the loop meanwhile).
template <class Dialog> void WhenShown(std::function<void(Dialog*)> act)
{
    // The zero-delay timer runs once the prompt's exec() has entered its event loop, so the dialog
    // is the active modal widget. If no modal widget of that type is up, the test fails.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // A failed ASSERT returns only from this lambda, so act is skipped and the dialog stays
        // open.
        ASSERT_TRUE(dialog);
        act(dialog);
    });
}

TEST(SessionDialogs, PasscodeTakesSixDigitsHiddenAndEnterMeansOk)
{
    TDialogPrompts prompts;
    WhenShown<TFrmPasscode>([](TFrmPasscode* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Enter Passcode");
        auto* field = dialog->findChild<QLineEdit*>("EdtPasscode");
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        // The field keeps digits only, six at most: "12a-34 5678" yields 12345678, which is cut to
        // 123456.
        QTest::keyClicks(field, "12a-34 5678");
        EXPECT_EQ(field->text(), "123456");
        // Return accepts the dialog like OK, and PasscodeDialog hands back the typed digits.
        QTest::keyClick(field, Qt::Key_Return);
    });
    QString passcode;
    EXPECT_TRUE(prompts.PasscodeDialog(passcode));
    EXPECT_EQ(passcode, "123456");

    WhenShown<TFrmPasscode>([](TFrmPasscode* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>("EdtPasscode"), "99");
        // Escape rejects the dialog, so the caller's string stays "kept" even though "99" was
        // typed.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    passcode = "kept";
    EXPECT_FALSE(prompts.PasscodeDialog(passcode));
    EXPECT_EQ(passcode, "kept");
}

TEST(SessionDialogs, ReadSettingsShowsTheChoiceAndHandsBackTheNewOne)
{
    TDialogPrompts prompts;
    WhenShown<TFrmReadSettings>([](TFrmReadSettings* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Read Instrument Settings");
        auto* menu = dialog->findChild<QComboBox*>("CBxMenu");
        auto* entire = dialog->findChild<QCheckBox*>("CbxReadEntire");
        EXPECT_EQ(menu->count(), 3);
        EXPECT_EQ(menu->currentText(), "Full Setup Menu");
        EXPECT_TRUE(entire->isChecked());
        EXPECT_EQ(entire->text(), "Read Entire Menu");
        menu->setCurrentIndex(2);
        entire->setChecked(false);
        dialog->findChild<QPushButton*>("BtnOk")->click();
    });
    // The choice going in is {1, true}: index 1, "Full Setup Menu", is shown selected and "Read
    // Entire Menu" is ticked. OK hands back the edited {2, false}.
    TReadSettingsChoice choice{1, true};
    EXPECT_TRUE(prompts.ReadSettingsDialog({"Safe Setup Menu", "Full Setup Menu", "TICKET Operator Menu"}, choice));
    EXPECT_EQ(choice, (TReadSettingsChoice{2, false}));
}

// The name starts as the instrument stores it and is held to the instrument's capacity; without a
// capacity the field takes any length.
TEST(SessionDialogs, NewProductTakesANameWithinTheCapacity)
{
    TDialogPrompts prompts;
    WhenShown<TFrmNewProduct>([](TFrmNewProduct* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "New Product");
        EXPECT_EQ(dialog->findChild<QLabel*>("lblRegName")->text(), "Product Name : ");
        auto* field = dialog->findChild<QLineEdit*>("EdtName");
        EXPECT_EQ(field->text(), "SAND");
        // The shown name starts selected, so the typed text replaces it. The capacity of 12 cuts
        // "WASHED RIVER SAND" to "WASHED RIVER".
        QTest::keyClicks(field, "WASHED RIVER SAND"); // typed over the selected name
        QTest::keyClick(field, Qt::Key_Return);
    });
    QString name = "SAND";
    EXPECT_TRUE(prompts.ProductNameDialog(name, 12));
    EXPECT_EQ(name, "WASHED RIVER");

    WhenShown<TFrmNewProduct>([](TFrmNewProduct* dialog) {
        auto* field = dialog->findChild<QLineEdit*>("EdtName");
        QTest::keyClicks(field, "WASHED RIVER SAND");
        EXPECT_EQ(field->text(), "WASHED RIVER SAND");
        dialog->findChild<QPushButton*>("BtnCancel")->click();
    });
    name.clear();
    // A capacity of 0 sets no limit, so all 17 characters fit. Cancel returns false and leaves the
    // name empty.
    EXPECT_FALSE(prompts.ProductNameDialog(name, 0));
    EXPECT_EQ(name, "");
}

TEST(SessionDialogs, ClockShowsTheInstrumentsTimeAsItComes)
{
    ScriptedPrompts scripted;
    // The dialog's label follows the link's ClockText signal.
    TLinkEngine link(scripted, 5);
    TDialogPrompts prompts;
    WhenShown<TFrmSetClock>([&link](TFrmSetClock* dialog) {
        // The emit is direct within this thread, so the label already shows the text on the next
        // line.
        emit link.ClockText("05/03/2026 14:07:12");
        EXPECT_EQ(dialog->findChild<QLabel*>("LblDateTime")->text(), "05/03/2026 14:07:12");
        emit link.ClockText(QString()); // an error reply clears it
        EXPECT_TRUE(dialog->ShownDateTime().isEmpty());
        dialog->findChild<QPushButton*>("BtnSet")->click();
    });
    // Clicking BtnSet accepts the dialog, so ClockDialog returns true.
    EXPECT_TRUE(prompts.ClockDialog(link));
}

} // namespace
