// The validated entry field, driven with real key presses, mouse clicks and focus changes.
#include <utility>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/NumEdit.h"

namespace {

// The fixture tags the cancel button with this value and never calls SetCancelTag, so the
// cancel-button tests rely on a field letting a control with this tag take the focus by default.
constexpr int kCancelTag = 1234567890;

// Every event of one field, in the order fired.
struct EventLog
{
    // Filled by the lambdas that Attach connects, in the order the signals fire, so tests can
    // check the order as well as the set.
    QStringList events;

    void Attach(TNumEdit* edit)
    {
        QObject::connect(edit, &TNumEdit::OnChange, [this] { events << "Change"; });
        QObject::connect(edit, &TNumEdit::OnExit, [this] { events << "Exit"; });
        // The key's text is logged, so Backspace shows up as "KeyPress \b" and both Return and
        // Enter as "KeyPress \r".
        QObject::connect(edit, &TNumEdit::OnKeyPress, [this](const QString& key) { events << "KeyPress " + key; });
        QObject::connect(edit, &TNumEdit::OnEnterKeyPress, [this] { events << "EnterKeyPress"; });
        QObject::connect(edit, &TNumEdit::OnDataError, [this] { events << "DataError"; });
        QObject::connect(edit, &TNumEdit::OnExitError, [this] { events << "ExitError"; });
    }
    // Returns the events so far and empties the log, so each check sees only what happened since
    // the last Take; calling it and dropping the result clears events fired while setting up.
    QStringList Take() { return std::exchange(events, {}); }
};

void Type(QWidget* widget, const QString& text)
{
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text, Qt::NoModifier);
}

// Runs what the focus changes queued (a field taking its focus back) and whatever that queues.
void Settle()
{
    // A single round is not enough: each focus change can queue another, such as a field taking
    // its focus back, and that change can queue more.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// The field shows its OK or error state through the Active Text colour of its palette.
QColor TextColour(const TNumEdit& edit)
{
    return edit.palette().color(QPalette::Active, QPalette::Text);
}

// A float time-out of 0.5 to 20 seconds; no inclusive flag is set here, yet the focus tests treat
// "20" as valid.
void ConfigureTimeoutField(TNumEdit* edit)
{
    edit->SetEditType(dtFloat);
    edit->SetMinReal(0.5);
    edit->SetMaxReal(20);
}

} // namespace

TEST(NumEdit, ChecksTheValueOrTheLengthAgainstTheRangeAndItsInclusiveFlags)
{
    struct Case
    {
        TDataType type;
        double min, max;
        bool minInclusive, maxInclusive;
        QString text;
        bool valid;
    };
    // For dtString, dtPrintable and dtFilename the bounds limit the length: "abcde" is 5
    // characters against a maximum of 4. With an exclusive maximum of 4, "abcd" fails. Three é
    // characters are 6 bytes in UTF-8 but 3 characters, so they pass a maximum of 3. "2e1" is 20,
    // at the inclusive top. A comma is no decimal point, nan and inf fail, and "99999999999" does
    // not fit an int.
    const Case cases[] = {
        {dtFloat, 0.5, 20, true, true, "0.5", true},
        {dtFloat, 0.5, 20, true, true, "20", true},
        {dtFloat, 0.5, 20, true, true, "0.4", false},
        {dtFloat, 0.5, 20, true, true, "20.1", false},
        {dtFloat, 0.5, 20, true, true, "", false},
        {dtFloat, 0.5, 20, true, true, "2e1", true},
        {dtFloat, 0.5, 20, true, true, "1,5", false},
        {dtFloat, 0.5, 20, true, true, "nan", false},
        {dtFloat, 0.5, 20, true, true, "inf", false},
        {dtFloat, 0.5, 20, false, false, "0.5", false},
        {dtFloat, 0.5, 20, false, false, "20", false},
        {dtInteger, 0, 10, true, false, "10", false},
        {dtInteger, 0, 10, true, false, "9", true},
        {dtInteger, 0, 10, false, true, "0", false},
        {dtInteger, 0, 10, false, true, "1", true},
        {dtInteger, 0, 10, true, true, "-1", false},
        {dtInteger, -5, 10, true, true, "-5", true},
        {dtInteger, 0, 10, true, true, "5.0", false},
        {dtInteger, 0, 10, true, true, "", false},
        {dtInteger, -2147483647, 2147483647, true, true, "99999999999", false},
        {dtString, 2, 4, true, true, "a", false},
        {dtString, 2, 4, true, true, "ab", true},
        {dtString, 2, 4, true, true, "abcd", true},
        {dtString, 2, 4, true, true, "abcde", false},
        {dtString, 0, 4, true, false, "abcd", false},
        {dtPrintable, 0, 3, true, true, QString::fromUtf8("\xC3\xA9\xC3\xA9\xC3\xA9"), true},
        {dtFilename, 0, 3, true, true, "abcd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1, text \"%2\"").arg(c.type).arg(c.text).toStdString());
        TNumEdit edit;
        edit.SetEditType(c.type);
        // Only the float kind takes real bounds; the other kinds get the int conversion of the
        // same numbers.
        if (c.type == dtFloat) {
            edit.SetMinReal(c.min);
            edit.SetMaxReal(c.max);
        } else {
            edit.SetMin(int(c.min));
            edit.SetMax(int(c.max));
        }
        edit.SetMinInclusive(c.minInclusive);
        edit.SetMaxInclusive(c.maxInclusive);
        // The first change only marks the initial text and is not checked, so without this the
        // case's text would go unchecked.
        edit.setText("initial");
        // The spy starts after the initial text, so it counts only the check of the case's text.
        QSignalSpy dataErrors(&edit, &TNumEdit::OnDataError);
        edit.setText(c.text);
        EXPECT_EQ(edit.IsValid(), c.valid);
        // Without SetColorOK or SetColorError the field uses black for valid text and red for
        // invalid text.
        EXPECT_EQ(TextColour(edit), c.valid ? QColor(Qt::black) : QColor(Qt::red));
        EXPECT_EQ(dataErrors.count(), c.valid ? 0 : 1);
    }
}

TEST(NumEdit, UsesTheChosenColoursAndReadsTheValueWithADot)
{
    TNumEdit edit;
    ConfigureTimeoutField(&edit);
    // There is no text yet, so the field is valid and the new OK colour shows at once.
    edit.SetColorOK(Qt::darkGreen);
    edit.SetColorError(Qt::magenta);
    EXPECT_EQ(TextColour(edit), QColor(Qt::darkGreen));
    // "1" is the unchecked initial text; "0.25" is then checked and falls below 0.5, so the error
    // colour shows.
    edit.setText("1");
    edit.setText("0.25");
    EXPECT_EQ(TextColour(edit), QColor(Qt::magenta));
    bool ok = false;
    // Value parses the text even when it is out of range: 0.25 comes back with ok set.
    EXPECT_DOUBLE_EQ(edit.Value(&ok), 0.25);
    EXPECT_TRUE(ok);
    edit.setText("0,25");
    // With a comma the parse fails, giving 0.0 and ok false.
    EXPECT_EQ(edit.Value(&ok), 0.0);
    EXPECT_FALSE(ok);
}

TEST(NumEdit, FirstChangeOnlyMarksTheInitialTextAndLaterChangesAreChecked)
{
    TNumEdit edit;
    // The minimum is set while the kind is still unset and is still in force after the later
    // switches to dtInteger, where it makes "0" invalid.
    edit.SetMin(1);
    EventLog log;
    log.Attach(&edit);

    edit.SetEditType(dtFloat); // no text yet: nothing to check
    EXPECT_TRUE(edit.IsValid());

    edit.setText("abc"); // the initial value: not checked, no change event
    EXPECT_TRUE(edit.FirstChangeSeen());
    EXPECT_TRUE(edit.IsValid());
    EXPECT_EQ(TextColour(edit), QColor(Qt::black));
    EXPECT_EQ(log.Take(), QStringList());

    edit.SetEditType(dtInteger); // the text has changed once: the new kind checks it
    EXPECT_FALSE(edit.IsValid());
    EXPECT_EQ(log.Take(), QStringList{"DataError"});
    edit.SetEditType(dtString);
    EXPECT_TRUE(edit.IsValid());

    edit.SetEditType(dtInteger);
    log.Take();
    // "5" is within 1 to 10, so only Change fires.
    edit.setText("5");
    EXPECT_TRUE(edit.IsValid());
    EXPECT_EQ(log.Take(), QStringList{"Change"});
    edit.setText("0");
    // "0" is below the minimum of 1; DataError fires before Change.
    EXPECT_EQ(log.Take(), (QStringList{"DataError", "Change"}));
}

TEST(NumEdit, KeyFilterDropsRefusedCharactersOfEachKind)
{
    struct Case
    {
        TDataType type;
        const char16_t* typed;
        bool kept;
    };
    const Case cases[] = {
        {dtFloat, u"7", true},
        {dtFloat, u".", true},
        {dtFloat, u"+", true},
        {dtFloat, u"-", true},
        {dtFloat, u"e", true},
        {dtFloat, u"E", true},
        {dtFloat, u",", false},
        {dtFloat, u"x", false},
        {dtFloat, u" ", false},
        {dtFloat, u"\u0663", false}, // a digit of another script
        {dtInteger, u"0", true},
        {dtInteger, u"-", true},
        {dtInteger, u"+", false},
        {dtInteger, u".", false},
        {dtInteger, u"e", false},
        {dtString, u"\"", true},
        {dtString, u"?", true},
        {dtString, u"\u0142", true},
        {dtPrintable, u" ", true},
        {dtPrintable, u"~", true},
        {dtPrintable, u"\u2018", true},
        {dtPrintable, u"\u2019", true},
        {dtPrintable, u"\u00A0", true},
        {dtPrintable, u"\u00E9", true},
        {dtPrintable, u"\u00FF", true},
        {dtPrintable, u"\u20AC", false}, // the euro sign is byte 0x80
        {dtPrintable, u"\u201C", false}, // the left double quotation mark is byte 0x93
        {dtPrintable, u"\u0142", false}, // no Windows-1252 byte at all
        {dtFilename, u"?", false},
        {dtFilename, u"-", true},
        {dtFilename, u"\"", false},
        {dtFilename, u"*", false},
        {dtFilename, u"/", false},
        {dtFilename, u":", false},
        {dtFilename, u"<", false},
        {dtFilename, u">", false},
        {dtFilename, u"\\", false},
        {dtFilename, u"|", false},
        {dtFilename, u"\u00E9", true},
        {dtFilename, u".", true},
        {dtFilename, u"\U0002003F", true}, // shares its low 16 bits with "?"
    };
    // One field serves every case: SetEditType and clear reset it, and Take drops the events they
    // fire, so only the typed key is judged.
    TNumEdit edit;
    EventLog log;
    log.Attach(&edit);
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(QStringLiteral("kind %1, key \"%2\"").arg(c.type).arg(typed).toStdString());
        edit.SetEditType(c.type);
        edit.clear();
        log.Take();
        Type(&edit, typed);
        // A refused key leaves the text empty and fires no KeyPress, so a key never half-passes.
        EXPECT_EQ(edit.text(), c.kept ? typed : QString());
        EXPECT_EQ(log.events.contains("KeyPress " + typed), c.kept);
    }
}

TEST(NumEdit, BackspaceAlwaysPasses)
{
    TNumEdit edit;
    EventLog log;
    log.Attach(&edit);
    for (TDataType type : {dtFloat, dtInteger, dtString, dtPrintable, dtFilename}) {
        SCOPED_TRACE(type);
        edit.SetEditType(type);
        // setText bypasses the key filter, so "12" is set under every kind.
        edit.setText("12");
        log.Take();
        // Backspace passes every kind's filter and deletes one character, so "12" becomes "1".
        QTest::keyClick(&edit, Qt::Key_Backspace);
        EXPECT_EQ(edit.text(), "1");
        EXPECT_EQ(log.events.value(0), "KeyPress \b");
    }
}

TEST(NumEdit, ComposedInputPassesTheSameFilter)
{
    TNumEdit edit;
    edit.SetEditType(dtFilename);
    QInputMethodEvent refused;
    // The commit string is judged as a whole: one "?" drops all of "a?b", not just the bad
    // character.
    refused.setCommitString("a?b");
    QCoreApplication::sendEvent(&edit, &refused);
    EXPECT_EQ(edit.text(), "");
    QInputMethodEvent accepted;
    accepted.setCommitString(QString::fromUtf8("r\xC3\xA9-1"));
    QCoreApplication::sendEvent(&edit, &accepted);
    EXPECT_EQ(edit.text(), QString::fromUtf8("r\xC3\xA9-1"));
}

TEST(NumEdit, KeyPressFiresBeforeTheChangeAndEnterFiresAfterTheKeyPress)
{
    TNumEdit edit;
    ConfigureTimeoutField(&edit);
    edit.setText("1");
    EventLog log;
    log.Attach(&edit);

    // The "5" goes after the "1", giving "15", which is within range; KeyPress fires before
    // Change.
    Type(&edit, "5");
    EXPECT_EQ(log.Take(), (QStringList{"KeyPress 5", "Change"}));
    // A refused key fires nothing at all.
    Type(&edit, "x");
    EXPECT_EQ(log.Take(), QStringList());
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(log.Take(), (QStringList{"KeyPress \r", "EnterKeyPress"}));
    QTest::keyClick(&edit, Qt::Key_Enter);
    EXPECT_EQ(log.Take(), (QStringList{"KeyPress \r", "EnterKeyPress"}));
    // A typed "\n" also counts as Enter; none of the three Enter presses changes the text, which
    // stays "15".
    Type(&edit, "\n");
    EXPECT_EQ(log.Take(), (QStringList{"KeyPress \n", "EnterKeyPress"}));
    EXPECT_EQ(edit.text(), "15");
}

// A shown, active window: the time-out field, a second field, a plain button and a cancel button.
class NumEditFocus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layout reparents each widget to the window, which then owns and deletes them; Tab
        // moves from edit to other, as ValidTextLetsTheFocusGo shows.
        auto* layout = new QVBoxLayout(&window);
        edit = new TNumEdit;
        other = new TNumEdit;
        plain = new QPushButton("Apply");
        cancel = new QPushButton("Cancel");
        SetWidgetTag(cancel, kCancelTag);
        for (QWidget* w : std::initializer_list<QWidget*>{edit, other, plain, cancel})
            layout->addWidget(w);
        ConfigureTimeoutField(edit);
        // Both fields get an initial text here, so later typing in either field is checked.
        edit->setText("1");
        other->setText("1");
        editLog.Attach(edit);
        otherLog.Attach(other);

        window.show();
        window.activateWindow();
        // Focus events reach the widgets only once the window is active, so the tests stop here if
        // it never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
    }

    void EnterTimeout(const QString& text)
    {
        // Selecting everything first makes the typed text replace the old value; the assert
        // catches any key the filter refused, and Take drops the KeyPress and Change events.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        ASSERT_EQ(edit->text(), text);
        editLog.Take();
    }

    // A user's click: the button takes the focus on the press, and the events queued meanwhile
    // run before the release.
    static void Click(QWidget* widget)
    {
        QTest::mousePress(widget, Qt::LeftButton);
        // Settling between press and release lets a field take its focus back before the release,
        // so a button that lost the focus again never emits clicked.
        Settle();
        QTest::mouseRelease(widget, Qt::LeftButton);
        Settle();
    }

    QWidget window;
    TNumEdit* edit = nullptr;
    TNumEdit* other = nullptr;
    QPushButton* plain = nullptr;
    QPushButton* cancel = nullptr;
    EventLog editLog;
    EventLog otherLog;
};

TEST_F(NumEditFocus, ValidTextLetsTheFocusGo)
{
    EnterTimeout("20");
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(editLog.Take(), QStringList{"Exit"});
}

TEST_F(NumEditFocus, InvalidTextKeepsTheFocusOnTabAndOnAPlainButton)
{
    // "0.4" is below the 0.5 minimum.
    EnterTimeout("0.4");
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    EXPECT_TRUE(edit->hasFocus());
    // Leaving the field checks the text again: DataError, then ExitError, and the focus comes
    // back.
    EXPECT_EQ(editLog.Take(), (QStringList{"DataError", "ExitError"}));
    EXPECT_EQ(otherLog.Take(), QStringList()); // the second field was never really left

    QSignalSpy plainClicks(plain, &QPushButton::clicked);
    Click(plain);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(plainClicks.count(), 0);
    // Every attempt to leave repeats the same pair of events.
    EXPECT_EQ(editLog.Take(), (QStringList{"DataError", "ExitError"}));
}

TEST_F(NumEditFocus, InvalidTextLetsTheCancelButtonTakeTheFocus)
{
    EnterTimeout("0.4");
    QSignalSpy cancelClicks(cancel, &QPushButton::clicked);
    Click(cancel);
    EXPECT_TRUE(cancel->hasFocus());
    EXPECT_EQ(cancelClicks.count(), 1);
    // The cancel button keeps the focus and gets its click, and the field reports no ExitError.
    EXPECT_EQ(editLog.Take(), QStringList{"DataError"});
}

TEST_F(NumEditFocus, AnotherCancelTagNamesAnotherControl)
{
    // Once the field's cancel tag is 7, the tagged cancel button no longer matches, and only the
    // plain button, now tagged 7, may take the focus.
    edit->SetCancelTag(7);
    SetWidgetTag(plain, 7);
    EnterTimeout("0.4");
    Click(cancel);
    EXPECT_TRUE(edit->hasFocus());
    Click(plain);
    EXPECT_TRUE(plain->hasFocus());
}

TEST_F(NumEditFocus, SwitchingToAnotherWindowIsNoLeaving)
{
    EnterTimeout("0.4");
    QWidget second;
    auto* secondField = new QLineEdit(&second);
    second.show();
    second.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    Settle();
    EXPECT_TRUE(secondField->hasFocus());
    // The first window still remembers edit as its focus widget, and no events fire, so a window
    // switch is not treated as leaving the field.
    EXPECT_EQ(window.focusWidget(), edit);
    EXPECT_EQ(editLog.Take(), QStringList());
}

TEST_F(NumEditFocus, TwoInvalidFieldsDoNotFightForTheFocus)
{
    other->SetMin(5);
    // Since SetUp already gave other its initial text, "3" is a checked change and leaves other
    // below its minimum of 5.
    other->setText("3");
    for (const bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse ? "clicking the second field" : "tabbing to the second field");
        EnterTimeout("0.4");
        // Drops the DataError from the line above, and on the second pass whatever the first pass
        // left behind.
        otherLog.Take();
        QSignalSpy focusChanges(qApp, &QApplication::focusChanged);
        if (byMouse)
            Click(other);
        else
            QTest::keyClick(edit, Qt::Key_Tab);
        Settle();
        EXPECT_TRUE(edit->hasFocus());
        // The focus moves to other and straight back, and other never tries to take it in turn.
        EXPECT_EQ(focusChanges.count(), 2); // there and back, once
        EXPECT_EQ(editLog.Take(), (QStringList{"DataError", "ExitError"}));
        EXPECT_EQ(otherLog.Take(), QStringList());
    }
}
