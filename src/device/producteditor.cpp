/*
 * Carries out the Settings page's product commands. Each command first checks that the editor
 * shows the products page with a selected node that has a record. It then prompts the user, sends
 * an Execute request to a product register through the link engine, and asks the editor to refresh
 * whatever the outcome. The name dialog is limited by the capacity read as the maximum of the
 * product-name register. TouchSession is called before the requests that follow a dialog.
 */
#include "device/producteditor.h"

#include "device/device.h"
#include "device/menutree.h"
#include "device/sessionprompts.h"
#include "device/settingseditor.h"
#include "link/linkengine.h"
#include "link/protocol.h"

TProductEditor::TProductEditor(TLinkEngine& link, TDevice& device, TSettingsEditor& editor, TSessionPrompts& prompts)
    : m_link(link), m_device(device), m_editor(editor), m_prompts(prompts)
{
}

bool TProductEditor::ShowsProducts() const
{
    // A selected placeholder has no record, so nothing happens when it is selected.
    return m_editor.View().Page == TEditorPage::Products && m_editor.Selected() && m_editor.Selected()->Data();
}

int TProductEditor::NameCapacity()
{
    if (!m_link.SendRegisterRequest(Command::ReadMaximum, Register::ProductName, {}, TRequestFlag::WaitForReply))
        return 0;
    // The capacity is the reply's numeric value; a failed request gives 0.
    return static_cast<int>(m_link.ReplyMessage().DataValue);
}

// A refused product command is shown: the user must not take an unchanged list for a done change.
bool TProductEditor::Execute(int reg, const QString& data)
{
    return m_link.SendRegisterRequest(Command::Execute, reg, data,
                                      TRequestFlag::WaitForReply | TRequestFlag::ReportErrors);
}

void TProductEditor::AddProduct()
{
    if (!ShowsProducts())
        return;
    QString name;
    m_device.TouchSession();
    if (!m_prompts.ProductNameDialog(name, NameCapacity()))
        return;
    m_device.TouchSession();
    Execute(Register::ProductAdd, name);
    m_editor.RefreshAfterChange();
}

void TProductEditor::RenameProduct()
{
    if (!ShowsProducts())
        return;
    m_device.TouchSession();
    QString name;
    // The current name is read to fill the dialog; if the read fails, the dialog starts empty.
    if (m_link.SendRegisterRequest(Command::Read, Register::ProductName, {}, TRequestFlag::WaitForReply))
        name = m_link.ReplyMessage().DataText;
    if (!m_prompts.ProductNameDialog(name, NameCapacity()))
        return;
    Execute(Register::ProductRename, name);
    m_editor.RefreshAfterChange();
}

void TProductEditor::DeleteProduct()
{
    if (!ShowsProducts())
        return;
    if (m_prompts.Ask(TPromptKind::Plain, kDeleteQuestion) != TPromptAnswer::Yes)
        return;
    m_device.TouchSession();
    // Reading the product's menu makes it the one the instrument deletes.
    const TMenuItemData& product = *m_editor.Selected()->Data();
    m_device.SetRegister(product.Register);
    m_device.SetInstance(product.Instance);
    m_device.ReadChildList();
    // The confirmation is sent only after the first Execute succeeded; the refresh follows either
    // way.
    if (Execute(Register::ProductDelete))
        Execute(Register::ProductDeleteConfirm);
    m_editor.RefreshAfterChange();
}
