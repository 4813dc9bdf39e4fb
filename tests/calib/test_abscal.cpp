// The calibration dialog: the fields each use shows, and the rules of the mV/V field (the keys it
// takes, Enter and leaving it cut the text to four decimals, a value beyond 3 mV/V is refused).

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "calib/AbsCal.h"
#include "common/qtprinters.h"
#include "common/scriptedprompts.h"

namespace {

// The text both range tests expect when the mV/V value falls outside -3 to 3; the Ok test expects
// it only for its refused cases.
const QString kRangeMessage = "Out of Range: (-3.0000 to 3.0000)";

class AbsCalDialog : public testing::Test
{
protected:
    // Loads 0.3500 mV/V, a 3000.0 kg weight and the given use, then waits until the dialog is the
    // active window, since the focus checks and the Tab below rely on it.
    void Open(TAbsCalUse use)
    {
        dialog.Load(TAbsCalFields{use, "0.3500", "3000.0", "kg"});
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    QLineEdit* Edit(const char* name) const { return dialog.findChild<QLineEdit*>(name); }
    // Types `keys` over the whole text of the mV/V field.
    void Type(const QString& keys)
    {
        Edit("EdtAbsMV")->setFocus();
        // Selecting first makes the typed keys replace the loaded 0.3500 instead of being added to
        // it.
        Edit("EdtAbsMV")->selectAll();
        QTest::keyClicks(Edit("EdtAbsMV"), keys);
    }

    ScriptedPrompts prompts;
    // Declared after the prompts it is built with, so the prompts exist before the dialog and
    // outlive it.
    TFrmAbsCal dialog{prompts};
};

TEST_F(AbsCalDialog, EachUseShowsOnlyItsFields)
{
    struct Case
    {
        TAbsCalUse use;
        QString caption;
        QStringList shown;
        bool weightEditable; // where it shows
    };
    const QStringList all{"lblAbsZeroPrompt", "lblAbsSpanPrompt", "EdtAbsMV",         "lblMVV",
                          "LblCalWeight",     "EdtCalWeight",     "lblCalWeightUnits"};
    // The Direct uses show the mV/V field and, for a span, a full-scale weight that cannot be
    // edited; the test-weight and linearisation uses show only the weight, editable, each with its
    // own caption.
    const Case cases[] = {
        {TAbsCalUse::DirectZero, "Absolute mV/V Calibration", {"lblAbsZeroPrompt", "EdtAbsMV", "lblMVV"}, false},
        {TAbsCalUse::DirectSpan,
         "Absolute mV/V Calibration",
         {"lblAbsSpanPrompt", "EdtAbsMV", "lblMVV", "EdtCalWeight", "lblCalWeightUnits"},
         false},
        {TAbsCalUse::TestWeight, "Span Calibration", {"LblCalWeight", "EdtCalWeight", "lblCalWeightUnits"}, true},
        {TAbsCalUse::Linearisation, "Linearization", {"LblCalWeight", "EdtCalWeight", "lblCalWeightUnits"}, true},
    };
    for (const Case& c : cases) {
        // A fresh dialog per case, so fields shown for one use cannot stay visible into the next.
        ScriptedPrompts user;
        TFrmAbsCal window(user);
        window.Load(TAbsCalFields{c.use, "0.3500", "3000.0", "lb"});
        window.show();
        // Built in the order of all, so each expected list must be written in that order too.
        QStringList shown;
        for (const QString& name : all)
            if (window.findChild<QWidget*>(name)->isVisible())
                shown << name;
        EXPECT_EQ(shown, c.shown) << c.caption.toStdString();
        EXPECT_EQ(window.windowTitle(), c.caption);
        if (c.shown.contains("EdtCalWeight")) {
            EXPECT_EQ(window.findChild<QLineEdit*>("EdtCalWeight")->isEnabled(), c.weightEditable);
        }
        EXPECT_EQ(window.findChild<QLabel*>("lblCalWeightUnits")->text(), "lb");
    }
}

TEST_F(AbsCalDialog, OkTakesASignalCutToFourDecimalsWithinThreeMvPerVolt)
{
    struct Case
    {
        const char* typed;
        const char* kept;
        bool taken;
    };
    // Values are cut, not rounded, to four decimals and padded: 1.23456 keeps 1.2345 and .5
    // becomes 0.5000; 3.00001 cuts to 3.0000 and is taken, while 3.0001 and -3.0001 stay beyond 3
    // and are refused.
    const Case cases[] = {{"3.00001", "3.0000", true},   {"3.0001", "3.0001", false}, {"-3", "-3.0000", true},
                          {"-3.0001", "-3.0001", false}, {"1.23456", "1.2345", true}, {".5", "0.5000", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedPrompts user;
        if (!c.taken)
            user.ExpectError(kRangeMessage);
        TFrmAbsCal window(user);
        window.Load(TAbsCalFields{TAbsCalUse::DirectZero, "0.3500", {}, "kg"});
        window.show();
        window.findChild<QLineEdit*>("EdtAbsMV")->setText(c.typed);
        window.accept();
        // Ok leaves a refused value's dialog open; either way the field keeps the cut text.
        EXPECT_EQ(window.isVisible(), !c.taken);
        EXPECT_EQ(window.Fields().mvPerVolt, c.kept);
    }
}

TEST_F(AbsCalDialog, TheSignalTakesOnlyTheKeysOfANumberAndEnterCutsIt)
{
    Open(TAbsCalUse::DirectZero);
    Type("1a,2b-.5x6789");
    // Letters are dropped while digits, comma, minus and point stay in any order, so the text need
    // not be a number.
    EXPECT_EQ(Edit("EdtAbsMV")->text(), "1,2-.56789");
    QTest::keyClick(Edit("EdtAbsMV"), Qt::Key_Return);
    EXPECT_EQ(Edit("EdtAbsMV")->text(), "1,2-.5678") << "cut, not rounded";
    EXPECT_TRUE(dialog.isVisible()) << "Enter stays in the field";
}

TEST_F(AbsCalDialog, LeavingTheSignalOutOfRangeBringsTheFocusBack)
{
    Open(TAbsCalUse::DirectZero);
    prompts.ExpectError(kRangeMessage);
    Type("4");
    QTest::keyClick(Edit("EdtAbsMV"), Qt::Key_Tab);
    // Leaving the field pads 4 to 4.0000 before the range is checked, and the error is shown once.
    EXPECT_EQ(Edit("EdtAbsMV")->text(), "4.0000");
    EXPECT_EQ(prompts.texts(), QStringList{kRangeMessage});
    EXPECT_TRUE(QTest::qWaitFor([&] { return Edit("EdtAbsMV")->hasFocus(); }, 1000));

    // Cancel closes the dialog whatever the field holds, and says nothing more.
    QTest::mouseClick(dialog.findChild<QPushButton*>("BtnCancel"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(prompts.texts().size(), 1);
}

} // namespace
