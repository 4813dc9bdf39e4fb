// The Settings page against the simulated instrument on a pseudo-terminal, driven through its
// controls as a technician does: the tree opened and clicked, values typed or chosen, strings
// saved and tested, the popup's "Expand All" and "Refresh", and the product buttons.

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "common/mainwindowfixture.h"
#include "common/qtprinters.h"
#include "device/menutree.h"
#include "link/linkengine.h"
#include "ticket/prntTicketDialog.h"
#include "ticket/ticketeditor.h"

namespace {

class SettingsPageOnSim : public MainWindowTest
{
protected:
    void SetUp() override
    {
        Install("[Options]\nFirstRun=0\nReadAllSettings=0\n[Comms]\nSerTimeout=30\n[Connection]\nConnectionType=0\n");
        // The ticket editor's token file, as installed beside the program.
        ASSERT_TRUE(QFile::copy(QDir::current().filePath("token_1_20.tok"), dir.filePath("token_1_20.tok")));
        StartInstrument(5);
        OpenWindow();
        Connect();
        StartSession({0, false}, "1111"); // the safe setup menu, each menu read when opened
        ASSERT_EQ(Pages()->currentWidget(), Child("TSSettings"));
        prompts.shown.clear();
    }

    QTreeView* View() const { return Child<QTreeView>("tvMenuItems"); }
    QString ShownPage() const { return Child<QStackedWidget>("pgcConfig")->currentWidget()->objectName(); }
    QString CurrentRow() const { return View()->currentIndex().data().toString(); }
    TMenuTree& Tree() const { return window->MenuTree(); }

    // The node of "MENU/ITEM" below the root (null when there is none).
    TMenuNode* Node(const QString& path) const
    {
        TMenuNode* node = Tree().Root();
        for (const QString& name : path.split(u'/')) {
            TMenuNode* next = nullptr;
            for (int i = 0; node && i < node->ChildCount() && !next; ++i)
                if (node->Child(i)->Data() && node->Child(i)->Data()->Name == name)
                    next = node->Child(i);
            node = next;
        }
        return node;
    }
    // The rows below a node as the view shows them.
    QStringList Rows(const QString& path) const
    {
        const QModelIndex parent = Tree().IndexOf(path.isEmpty() ? Tree().Root() : Node(path));
        QStringList rows;
        for (int i = 0; i < Tree().rowCount(parent); ++i)
            rows << Tree().index(i, 0, parent).data().toString();
        return rows;
    }
    QRect RowRect(TMenuNode* node) const
    {
        const QModelIndex index = Tree().IndexOf(node);
        View()->scrollTo(index);
        return View()->visualRect(index);
    }
    void ClickRow(TMenuNode* node)
    {
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, RowRect(node).center());
    }
    // The right button on a row: pressed, released, then the context menu asked for, as the
    // window system delivers it.
    void RightClickRow(TMenuNode* node)
    {
        const QPoint at = RowRect(node).center();
        QTest::mouseClick(View()->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, View()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(View()->viewport(), &menu);
    }
    // The user opens each menu on the path (a click, then the right arrow key) and clicks the item.
    void Click(const QString& path)
    {
        const QStringList names = path.split(u'/');
        for (int depth = 0; depth < names.size(); ++depth) {
            TMenuNode* menu = depth == 0 ? Tree().Root() : Node(names.mid(0, depth).join(u'/'));
            ASSERT_TRUE(menu) << path.toStdString();
            if (!View()->isExpanded(Tree().IndexOf(menu))) {
                ClickRow(menu);
                QTest::keyClick(View(), Qt::Key_Right);
            }
        }
        TMenuNode* item = Node(path);
        ASSERT_TRUE(item) << path.toStdString();
        ClickRow(item); // may go: leaving an edited string re-reads its menu
    }
    // The user replaces the text of a field by typing.
    static void Retype(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // The user clicks an entry of the popup menu.
    void ChooseFromPopup(const char* actionName)
    {
        auto* popup = View()->findChild<QMenu*>("PopuptvMenu");
        ASSERT_TRUE(popup->isVisible());
        QAction* action = Action(actionName);
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
        EXPECT_FALSE(popup->isVisible());
    }
    QStringList Writes(const QString& reg) const { return sim->Requests("2012" + reg); }
};

TEST_F(SettingsPageOnSim, NumberTypedIsWrittenWithEnterOrOkWithinItsRange)
{
    Click("PRINT/FEED");
    EXPECT_EQ(ShownPage(), "pgNum");
    auto* field = Child<QLineEdit>("EdtNum");
    EXPECT_EQ(Child<QLabel>("lblNumRange")->text(), "( 0 to 20 )");
    EXPECT_EQ(Child<QLabel>("lblNumRegID")->text(), "(Register: A307)");
    EXPECT_EQ(Child<QLabel>("LblNumRegName")->text(), Node("PRINT/FEED")->Text());

    Retype(field, "1x2"); // a letter is no part of a number
    EXPECT_EQ(field->text(), "12");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(Writes("A307"), QStringList{"2012A307:000C"});
    EXPECT_EQ(CurrentRow(), "FEED     : 12");
    EXPECT_EQ(ShownPage(), "pgNum");

    prompts.ExpectError("Out of Range: (0 to 20)");
    Retype(field, "25");
    Child<QPushButton>("btnNumOK")->click();
    EXPECT_EQ(Writes("A307").size(), 1);
    EXPECT_EQ(field->text(), "25");

    Retype(field, "-1234567890123");
    EXPECT_EQ(field->text(), "-1234567890"); // eleven characters at most
}

TEST_F(SettingsPageOnSim, OptionChosenFromTheListIsWrittenAndItsMenuReadAgain)
{
    Click("SETPTS/NUM.SP");
    EXPECT_EQ(ShownPage(), "pgOptions");
    auto* list = Child<QComboBox>("CbxOptions");
    EXPECT_EQ(list->currentText(), "2");
    EXPECT_EQ(Child<QLabel>("lblOptRegID")->text(), "(Register: 1401)");
    const int rows = Rows("SETPTS").size();

    QTest::keyClick(list, Qt::Key_Down); // the next option, "3"
    EXPECT_EQ(Writes("1401"), QStringList{"20121401:0003"});
    EXPECT_EQ(Rows("SETPTS").size(), rows + 4); // a third setpoint's items
    EXPECT_TRUE(View()->isExpanded(Tree().IndexOf(Node("SETPTS"))));
    EXPECT_TRUE(CurrentRow().startsWith("NUM.SP")) << CurrentRow().toStdString(); // selected again
    EXPECT_EQ(list->currentText(), "3");
}

TEST_F(SettingsPageOnSim, StringsAreSavedWithEnterOrWhenLeavingAfterAnEdit)
{
    Click("PRINT/ID.PRFX");
    EXPECT_EQ(ShownPage(), "pgString");
    EXPECT_TRUE(Child("btnEdit")->isHidden()); // six characters: no ticket format
    Click("PRINT/HEADER2");
    EXPECT_FALSE(Child("btnEdit")->isHidden());
    auto* field = Child<QLineEdit>("EdtString");
    Retype(field, "SCALE 2");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(Writes("A302"), QStringList{"2012A302:SCALE 2"});
    EXPECT_EQ(CurrentRow(), "PRINT"); // the menu was read again and is selected

    // A click into the field marks it edited: leaving asks, and Yes saves instead of moving on.
    Click("PRINT/HEADER1");
    QTest::mouseClick(field, Qt::LeftButton);
    Retype(field, "YARD 7");
    prompts.answers = {TPromptAnswer::Yes};
    Click("PRINT/FEED");
    EXPECT_EQ(prompts.texts(), QStringList{"String edited without saving. Save now?"});
    EXPECT_EQ(Writes("A301"), QStringList{"2012A301:YARD 7"});
    EXPECT_EQ(CurrentRow(), "PRINT");

    // "Edit" counts as an edit, even when the ticket editor is left with CANCEL.
    prompts.shown.clear();
    Click("PRINT/HEADER1");
    prompts.ticketEditors.push_back([](TTicketEditor&) { return false; });
    Child<QPushButton>("btnEdit")->click();
    prompts.answers = {TPromptAnswer::No};
    Click("PRINT/FEED");
    EXPECT_EQ(prompts.texts(), (QStringList{"Print Ticket", "String edited without saving. Save now?"}));
    EXPECT_EQ(ShownPage(), "pgNum");
    EXPECT_EQ(Writes("A301").size(), 1);
}

// The mouse on a token of the ticket editor's page.
void MouseOn(QWidget* token, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, token->mapToGlobal(at), Qt::LeftButton, buttons, {});
    QApplication::sendEvent(token, &event);
}

// "Edit" opens the ticket editor over the print format: the preview shows the instrument's values,
// a token is moved with the mouse (and the move undone and redone), and after OK and SAVE the
// instrument gets the format of the new layout.
TEST_F(SettingsPageOnSim, TicketEditorLaysTheFormatOutAndItsLayoutIsSaved)
{
    Click("PRINT/BUT.PRN");
    const QString before = R"(   \CC\C1\C6 \C7\C1\C1GROSS  \BF\C1TARE   \C5\C1NET    \C0\C1\C1TICKET \D0\C1)";
    ASSERT_EQ(Child<QLineEdit>("EdtString")->text(), before);
    const QString moved = R"(   \CC\C1\C6 \C7\C1GROSS\C1       \BF\C1TARE   \C5\C1NET    \C0\C1\C1TICKET \D0\C1)";

    prompts.ticketEditors.push_back([&](TTicketEditor& editor) {
        TFrmPrintTicket dialog(editor, window->Language(), window.get());
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The preview: the gross weight field shows the instrument's reading.
        QLabel* gross = dialog.TokenField(9);
        EXPECT_TRUE(WaitUntil([&] { return !gross->text().isEmpty(); }, 2000));
        EXPECT_TRUE(gross->text().endsWith("kg")) << gross->text().toStdString();
        QTest::mouseDClick(gross, Qt::LeftButton);
        EXPECT_TRUE(dialog.tvPrntMenuItems->isVisible());
        EXPECT_EQ(dialog.tvPrntMenuItems->currentItem()->text(0), "Gross weight");

        // GROSS goes one line up, onto the empty line.
        QLabel* text = dialog.TokenField(7);
        EXPECT_EQ(text->text(), "GROSS");
        const QPoint grip = text->rect().center();
        MouseOn(text, QEvent::MouseButtonPress, grip, Qt::LeftButton);
        MouseOn(text, QEvent::MouseMove, grip - QPoint(0, 22), Qt::LeftButton);
        MouseOn(text, QEvent::MouseButtonRelease, grip - QPoint(0, 22), Qt::NoButton);
        EXPECT_EQ(editor.Compose(), moved);
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(editor.Compose(), before);
        QTest::keyClick(&dialog, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(editor.Compose(), moved);
        dialog.btnSave->click();
        return dialog.result() == QDialog::Accepted;
    });
    Child<QPushButton>("btnEdit")->click();
    EXPECT_EQ(Child<QLineEdit>("EdtString")->text(), moved);
    Child<QPushButton>("btnStringOK")->click();
    EXPECT_EQ(Writes("A304"), QStringList{"2012A304:" + moved});
}

TEST_F(SettingsPageOnSim, StringTestShowsWhatTheInstrumentPrints)
{
    Click("PRINT/HEADER1");
    Retype(Child<QLineEdit>("EdtString"), R"(TEST\0ALINE 2)");
    Child<QPushButton>("BtnStringTest")->click();
    EXPECT_EQ(ShownPage(), "pgStringTest");
    EXPECT_EQ(Link().PollMode(), TPollMode::StringTest);
    auto* memo = Child<QPlainTextEdit>("MemoStringTest");
    ASSERT_TRUE(WaitUntil([&] { return memo->toPlainText().contains("LINE 2"); }, 2000));
    EXPECT_TRUE(memo->toPlainText().contains("004D:TEST\n")) << memo->toPlainText().toStdString();

    Child<QPushButton>("BtnStringTestOk")->click();
    EXPECT_EQ(ShownPage(), "pgString");
    EXPECT_EQ(Link().PollMode(), TPollMode::None);
    EXPECT_TRUE(Writes("A301").isEmpty()); // a test writes nothing
}

TEST_F(SettingsPageOnSim, MenuOpensWhenExpandedInTheView)
{
    EXPECT_EQ(Rows("SERIAL"), QStringList{"..."});
    ClickRow(Node("SERIAL"));
    QTest::keyClick(View(), Qt::Key_Right);
    EXPECT_TRUE(View()->isExpanded(Tree().IndexOf(Node("SERIAL"))));
    EXPECT_EQ(Rows("SERIAL").value(1), "BAUD     : 9600");
    EXPECT_FALSE(Rows("SERIAL").contains("..."));
}

// The instrument answers at the wire's speed: a click on another row while a menu is still being
// read does not start a second read inside the first; the tree keeps showing what the editor shows.
TEST_F(SettingsPageOnSim, ClickWhileAMenuIsReadIsLeftAlone)
{
    SimLinkOptions wire;
    wire.baud = 57600;
    sim->Restart(wire);
    sim->ClearRequests();
    QTimer::singleShot(20, [this] { ClickRow(Node("BUILD")); });
    ClickRow(Node("SERIAL"));
    QTest::keyClick(View(), Qt::Key_Right);
    EXPECT_EQ(Rows("SERIAL").value(1), "BAUD     : 9600");
    EXPECT_EQ(CurrentRow(), "SERIAL");
    EXPECT_TRUE(sim->Requests("20151100").isEmpty()); // BUILD was not read
}

TEST_F(SettingsPageOnSim, PopupExpandsAllOrReadsAMenuAgain)
{
    RightClickRow(Tree().Root());
    ChooseFromPopup("tvMenupopupExpand");
    int placeholders = 0;
    Tree().ForEachNode([&](TMenuNode* node) {
        placeholders += node->IsPlaceholder();
        if (node->ChildCount() > 0) {
            EXPECT_TRUE(View()->isExpanded(Tree().IndexOf(node))) << node->Text().toStdString();
        }
    });
    EXPECT_EQ(placeholders, 0);

    // The node under the pointer is the one read again.
    sim->ClearRequests();
    RightClickRow(Node("SERIAL"));
    EXPECT_EQ(CurrentRow(), "SERIAL");
    ChooseFromPopup("tvMenuPopupRefresh");
    EXPECT_EQ(sim->Requests("20141300").size(), 1); // its children, once
    EXPECT_TRUE(sim->Requests("20141200").isEmpty());
    EXPECT_EQ(Rows("SERIAL").value(1), "BAUD     : 9600");
    EXPECT_TRUE(View()->isExpanded(Tree().IndexOf(Node("SERIAL"))));
}

TEST_F(SettingsPageOnSim, ProductsAreAddedRenamedAndDeletedWithTheirButtons)
{
    Click("PRODUCTS/SAND");
    EXPECT_EQ(ShownPage(), "PgProd");
    const QStringList before = Rows("PRODUCTS");

    sim->ClearRequests();
    prompts.answers = {TPromptAnswer::No};
    Child<QPushButton>("BtnDeleteProduct")->click();
    EXPECT_EQ(prompts.texts(), QStringList{"Deleting a product will clear all Totals.  Continue?"});
    EXPECT_TRUE(sim->Requests("2010B0").isEmpty());
    EXPECT_EQ(Rows("PRODUCTS"), before);

    prompts.productNames = {"FLOUR"};
    Child<QPushButton>("BtnAddProduct")->click();
    EXPECT_EQ(sim->Requests("2010B001"), QStringList{"2010B001:FLOUR"});
    EXPECT_EQ(Rows("PRODUCTS"), before + QStringList{"FLOUR"});

    Click("PRODUCTS/FLOUR");
    prompts.productNames = {"OATS"};
    Child<QPushButton>("BtnEditProduct")->click();
    EXPECT_EQ(prompts.productNameShown, "FLOUR");
    EXPECT_EQ(Rows("PRODUCTS"), before + QStringList{"OATS"});

    Click("PRODUCTS/OATS");
    prompts.answers = {TPromptAnswer::Yes};
    Child<QPushButton>("BtnDeleteProduct")->click();
    EXPECT_EQ(sim->Requests("2010B0").mid(1), (QStringList{"2010B012:OATS", "2010B002:", "2010B011:"}));
    EXPECT_EQ(Rows("PRODUCTS"), before);
    EXPECT_EQ(ShownPage(), "PgProd");
}

} // namespace
