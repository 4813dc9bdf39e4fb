/*
 * Builds a stack of editor pages: an empty page, one page for each kind of settings item, and a
 * page that shows a string test's printout. The constructor builds all of them once and starts on
 * the empty page. Show then switches to the page a TEditorView names and fills that page from the
 * view, translating the register, range and denied texts through the function given at
 * construction. The stack's own event filter turns Enter in the number field into NumberEntered,
 * drops keys that cannot be part of a number, and reports a mouse press in the text field as
 * StringClicked. A string test's output builds up in m_stringTest, and the memo is refilled from
 * it after each append.
 */
#include "app/settingseditorpages.h"

#include <QComboBox>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "device/settingseditor.h"
#include "lang/namedcontrol.h"

namespace {

QFont FixedPitch()
{
    // The TypeWriter hint lets font matching pick another fixed-pitch face where Courier New is
    // missing, so the text and the printout still line up in columns.
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// The typed characters the number field takes: digits, blank, signs and the decimal point.
const QString kNumberCharacters = QStringLiteral("0123456789 +-.");

// The controls one under the other, from the top of the page.
void Stack(QWidget* page, std::initializer_list<QWidget*> controls)
{
    // The cast holds only because NewPage gives every page a QVBoxLayout, so Stack must only be
    // called on pages made by NewPage.
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    for (QWidget* control : controls)
        layout->addWidget(control);
    // The stretch after the last control keeps the controls at the top of the page instead of
    // spreading them over its height.
    layout->addStretch(1);
}

} // namespace

TSettingsEditorPages::TSettingsEditorPages(QWidget* parent, std::function<QString(const QString&)> translate)
    : QStackedWidget(parent), m_translate(std::move(translate))
{
    setObjectName("pgcConfig");
    // pgNone is built first, so it is index 0 of the stack; the other pages follow in the order of
    // the Build calls.
    pgNone = NewPage("pgNone");
    BuildOptionsPage();
    BuildNumberPage();
    BuildStringPage();
    BuildStringTestPage();
    BuildDeniedPage();
    BuildProductsPage();
    // The empty page shows until Show is first called.
    setCurrentWidget(pgNone);
}

QWidget* TSettingsEditorPages::NewPage(const char* name)
{
    auto* page = new QWidget(this);
    page->setObjectName(name);
    // A layout constructed with the page as its parent becomes the page's layout, which Stack and
    // the Build methods later fetch through layout().
    new QVBoxLayout(page);
    addWidget(page);
    return page;
}

void TSettingsEditorPages::BuildOptionsPage()
{
    pgOptions = NewPage("pgOptions");
    LblOptRegName = Named(new QLabel(pgOptions), "LblOptRegName", "The setting and its value on the instrument");
    // The hint holds because the Settings page acts on every change of the current index; Show
    // blocks the combo box's signals while it refills the list, so only the user's own choices
    // reach that handler.
    CbxOptions = Named(new QComboBox(pgOptions), "CbxOptions", "Choose the setting's value: it is written at once");
    CbxOptions->setAccessibleName("Setting value");
    lblOptRegID = Named(new QLabel(pgOptions), "lblOptRegID", "The instrument's register of the setting");
    Stack(pgOptions, {LblOptRegName, CbxOptions, lblOptRegID});
}

void TSettingsEditorPages::BuildNumberPage()
{
    pgNum = NewPage("pgNum");
    LblNumRegName = Named(new QLabel(pgNum), "LblNumRegName", "The setting and its value on the instrument");
    EdtNum = Named(new QLineEdit(pgNum), "EdtNum", "The new value; Enter or OK writes it");
    EdtNum->setAccessibleName("Setting value");
    // kNumberLength is eleven characters, room for, say, a sign, a decimal point and nine digits.
    EdtNum->setMaxLength(kNumberLength);
    // With this filter, every key press in the field passes through NumberKeyPress before the
    // field sees it.
    EdtNum->installEventFilter(this);
    lblNumRange = Named(new QLabel(pgNum), "lblNumRange", "The lowest and highest value the instrument takes");
    lblNumRegID = Named(new QLabel(pgNum), "lblNumRegID", "The instrument's register of the setting");
    btnNumOK = Named(new QPushButton("OK", pgNum), "btnNumOK", "Write the value to the instrument");
    Stack(pgNum, {LblNumRegName, EdtNum, lblNumRange, lblNumRegID, btnNumOK});
}

void TSettingsEditorPages::BuildStringPage()
{
    pgString = NewPage("pgString");
    lblStringRegName = Named(new QLabel(pgString), "lblStringRegName", "The setting and its text on the instrument");
    EdtString = Named(new QLineEdit(pgString), "EdtString",
                      "The text; a backslash and two hexadecimal digits stand for one character");
    EdtString->setAccessibleName("Setting text");
    EdtString->setFont(FixedPitch());
    // Filtered only so that a mouse press can be reported as StringClicked; key presses reach the
    // field unchanged.
    EdtString->installEventFilter(this);
    lblStringRegID = Named(new QLabel(pgString), "lblStringRegID", "The instrument's register of the setting");
    btnStringOK = Named(new QPushButton("SAVE", pgString), "btnStringOK", "Write the text to the instrument");
    BtnStringTest = Named(new QPushButton("Test", pgString), "BtnStringTest",
                          "Send the text to the instrument's printer and show what it prints");
    // Whether Edit is visible is decided per view in Show.
    btnEdit = Named(new QPushButton("Edit", pgString), "btnEdit", "Edit the text as a ticket layout");
    Stack(pgString, {lblStringRegName, EdtString, lblStringRegID, btnStringOK, BtnStringTest, btnEdit});
}

void TSettingsEditorPages::BuildStringTestPage()
{
    pgStringTest = NewPage("pgStringTest");
    MemoStringTest = Named(new QPlainTextEdit(pgStringTest), "MemoStringTest", "What the instrument printed");
    MemoStringTest->setAccessibleName("String test output");
    MemoStringTest->setReadOnly(true);
    MemoStringTest->setFont(FixedPitch());
    BtnStringTestOk = Named(new QPushButton("OK", pgStringTest), "BtnStringTestOk", "Back to the text");
    // This page is laid out without Stack and so gets no trailing stretch, which lets the memo
    // grow with the page above its OK button.
    pgStringTest->layout()->addWidget(MemoStringTest);
    pgStringTest->layout()->addWidget(BtnStringTestOk);
}

void TSettingsEditorPages::BuildDeniedPage()
{
    pgAccessDenied = NewPage("pgAccessDenied");
    lblAccessDenied = Named(new QLabel(pgAccessDenied), "lblAccessDenied", "Why the setting cannot be changed here");
    lblAccessDenied->setAlignment(Qt::AlignCenter);
    // The fixed width keeps the notice a narrow block, centred by the alignments.
    lblAccessDenied->setFixedWidth(kDeniedWidth);
    pgAccessDenied->layout()->addWidget(lblAccessDenied);
    pgAccessDenied->layout()->setAlignment(lblAccessDenied, Qt::AlignCenter);
}

void TSettingsEditorPages::BuildProductsPage()
{
    PgProd = NewPage("PgProd");
    BtnEditProduct =
        Named(new QPushButton("Edit Product Name", PgProd), "BtnEditProduct", "Rename the selected product");
    BtnAddProduct =
        Named(new QPushButton("Add New Product", PgProd), "BtnAddProduct", "Add a product to the instrument");
    BtnDeleteProduct = Named(new QPushButton("Delete Product", PgProd), "BtnDeleteProduct",
                             "Delete the selected product and its totals");
    Stack(PgProd, {BtnEditProduct, BtnAddProduct, BtnDeleteProduct});
}

void TSettingsEditorPages::Show(const TEditorView& view)
{
    // The register text is built for every view, including pages that never show it:
    // kRegisterLabel is translated first, then it takes view.RegisterText.
    const QString registerText = m_translate(TSettingsEditor::kRegisterLabel).arg(view.RegisterText);
    switch (view.Page) {
    case TEditorPage::None:
        setCurrentWidget(pgNone);
        break;
    case TEditorPage::Options: {
        LblOptRegName->setText(view.Title);
        lblOptRegID->setText(registerText);
        // The blocker lasts to the end of this case, so setCurrentIndex emits no
        // currentIndexChanged either.
        const QSignalBlocker quiet(CbxOptions); // filling the list chooses nothing
        CbxOptions->clear();
        CbxOptions->addItems(view.Options);
        // An OptionIndex of -1 leaves no item chosen.
        CbxOptions->setCurrentIndex(view.OptionIndex);
        setCurrentWidget(pgOptions);
        CbxOptions->setFocus();
        break;
    }
    case TEditorPage::Number:
        LblNumRegName->setText(view.Title);
        EdtNum->setText(view.NumberText);
        // The translated range text takes the minimum first and the maximum second.
        lblNumRange->setText(m_translate(TSettingsEditor::kRangeLabel).arg(view.MinimumText, view.MaximumText));
        lblNumRegID->setText(registerText);
        setCurrentWidget(pgNum);
        EdtNum->setFocus();
        break;
    case TEditorPage::String:
        lblStringRegName->setText(view.Title);
        // The limit is set before the text, because setText cuts the text to maxLength: a
        // 40-character StringText under a StringLimit of 32 shows only its first 32 characters.
        EdtString->setMaxLength(view.StringLimit);
        EdtString->setText(view.StringText);
        lblStringRegID->setText(registerText);
        // Edit appears only for strings that the view marks for the ticket editor.
        btnEdit->setVisible(view.TicketEditor);
        setCurrentWidget(pgString);
        EdtString->setFocus();
        break;
    case TEditorPage::StringTest:
        // The memo is not touched here; its content comes only through ClearStringTest and
        // AppendStringTest.
        setCurrentWidget(pgStringTest);
        break;
    case TEditorPage::Products:
        setCurrentWidget(PgProd);
        break;
    case TEditorPage::Denied:
        // DeniedText is a program text, so it is translated here and not taken as it stands.
        lblAccessDenied->setText(m_translate(view.DeniedText));
        setCurrentWidget(pgAccessDenied);
        break;
    }
}

void TSettingsEditorPages::ClearStringTest()
{
    // Both the text built up so far and the memo are emptied, so the next append starts a fresh
    // printout.
    m_stringTest.Clear();
    MemoStringTest->clear();
}

void TSettingsEditorPages::AppendStringTest(const QString& received)
{
    m_stringTest.Append(RenderStringTestTraffic(received));
    // The whole memo is replaced with the text built up so far, and the cursor then moves to its
    // end, so the newest output stays in view.
    MemoStringTest->setPlainText(m_stringTest.Text());
    MemoStringTest->moveCursor(QTextCursor::End);
}

bool TSettingsEditorPages::eventFilter(QObject* watched, QEvent* event)
{
    // When NumberKeyPress returns true, the key is consumed and never reaches the field.
    if (watched == EdtNum && event->type() == QEvent::KeyPress)
        return NumberKeyPress(static_cast<QKeyEvent*>(event));
    if (watched == EdtString && event->type() == QEvent::MouseButtonPress)
        emit StringClicked();
    return QStackedWidget::eventFilter(watched, event);
}

// Enter writes the number and goes no further; a character that cannot be part of a number is dropped.
bool TSettingsEditorPages::NumberKeyPress(const QKeyEvent* event)
{
    // Both the main Return key and keypad Enter count, and returning true keeps the field from
    // also acting on the key.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit NumberEntered();
        return true;
    }
    const QString text = event->text();
    // Keys with no text, or whose text is a control character (arrows, Backspace, Ctrl shortcuts),
    // are let through, so editing keeps working.
    if (text.isEmpty() || text.at(0).category() == QChar::Other_Control)
        return false; // control keys: editing, moving, shortcuts
    // Only the first character of the key's text is checked: '5', ' ' or '-' passes and 'a' is
    // swallowed. Any order of the allowed characters, such as '1-.-', can still be typed.
    return !kNumberCharacters.contains(text.at(0));
}
