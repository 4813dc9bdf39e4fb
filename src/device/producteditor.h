#pragma once
// The products of the Settings page without their window: adding, renaming and deleting products
// through the instrument's product registers, each followed by the editor's refresh after a change,
// which re-reads the menu around the selected product. The name comes from the "New Product"
// window, through the prompts.

#include <QString>

class TDevice;
class TLinkEngine;
class TSessionPrompts;
class TSettingsEditor;

class TProductEditor
{
public:
    inline static const QString kDeleteQuestion =
        QStringLiteral("Deleting a product will clear all Totals.  Continue?");

    TProductEditor(TLinkEngine& link, TDevice& device, TSettingsEditor& editor, TSessionPrompts& prompts);

    // Each acts while the editor shows the products page, and does nothing when the user cancels.
    void AddProduct();
    void RenameProduct();
    void DeleteProduct();

private:
    // The capacity of a product name; 0 (no limit) when it cannot be read.
    int NameCapacity();
    bool Execute(int reg, const QString& data = {});
    bool ShowsProducts() const;

    TLinkEngine& m_link;
    TDevice& m_device;
    TSettingsEditor& m_editor;
    TSessionPrompts& m_prompts;
};
