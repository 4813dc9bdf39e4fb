// Products added, renamed and deleted against the simulated instrument: the registers written,
// the questions and the "New Product" window, and the product menus read again afterwards.

#include <QStringList>
#include <gtest/gtest.h>

#include "common/qtprinters.h"
#include "device/producteditor.h"
#include "tests/device/settingseditorfixture.h"

namespace {

class ProductsOnSim : public EditorOnSim
{
protected:
    QStringList Products()
    {
        QStringList names;
        TMenuNode* list = tree.Root();
        for (int i = 0; i < list->ChildCount(); ++i)
            if (list->Child(i)->Text() == "PRODUCTS")
                list = list->Child(i);
        for (int i = 0; i < list->ChildCount(); ++i)
            names << list->Child(i)->Text() + "@" + (list->Child(i)->Data() ? list->Child(i)->Data()->Instance : "");
        return names;
    }
    TProductEditor products{engine, device, editor, prompts};
};

// The products page shows for every product menu; these start from the second product, SAND.
TEST_F(ProductsOnSim, AddingAsksForTheNameWithinTheInstrumentsCapacity)
{
    Open(TAccessLevel::Safe, "1111");
    Select("PRODUCTS/SAND");
    ASSERT_EQ(editor.View().Page, TEditorPage::Products);
    sim->ClearRequests();
    prompts.productNames = {std::nullopt}; // Cancel
    products.AddProduct();
    EXPECT_EQ(prompts.texts(), QStringList{"New Product"});
    EXPECT_TRUE(sim->Requests("2010B001").isEmpty());

    prompts.productNames = {"FLOUR"};
    products.AddProduct();
    EXPECT_EQ(prompts.productNameShown, "");
    EXPECT_EQ(prompts.productNameLimit, 12);
    EXPECT_EQ(sim->Requests("2010B001"), QStringList{"2010B001:FLOUR"});
    EXPECT_EQ(Products(), (QStringList{"ALL@0001", "GRAVEL@0002", "SAND@0003", "FLOUR@0004"}));
    ASSERT_TRUE(editor.Selected());
    EXPECT_EQ(editor.View().Page, TEditorPage::Products);
}

TEST_F(ProductsOnSim, RenamingStartsFromTheStoredName)
{
    Open(TAccessLevel::Safe, "1111");
    Select("PRODUCTS/SAND");
    prompts.productNames = {"GRIT"};
    products.RenameProduct();
    EXPECT_EQ(prompts.productNameShown, "SAND");
    EXPECT_EQ(prompts.productNameLimit, 12);
    EXPECT_EQ(sim->Requests("2010B012"), QStringList{"2010B012:GRIT"});
    EXPECT_EQ(Products(), (QStringList{"ALL@0001", "GRAVEL@0002", "GRIT@0003"}));
}

TEST_F(ProductsOnSim, DeletingAsksFirstAndTakesTwoSteps)
{
    Open(TAccessLevel::Safe, "1111");
    Select("PRODUCTS/SAND");
    sim->ClearRequests();
    prompts.answers = {TPromptAnswer::No};
    products.DeleteProduct();
    EXPECT_EQ(prompts.texts(), QStringList{"Deleting a product will clear all Totals.  Continue?"});
    EXPECT_TRUE(sim->Requests().isEmpty());

    prompts.answers = {TPromptAnswer::Yes};
    products.DeleteProduct();
    EXPECT_EQ(sim->Requests("2010B0"), (QStringList{"2010B002:", "2010B011:"}));
    EXPECT_EQ(Products(), (QStringList{"ALL@0001", "GRAVEL@0002"}));

    // The instrument keeps its last product: the refused first step is shown, the second never sent.
    Select("PRODUCTS/GRAVEL");
    sim->ClearRequests();
    prompts.answers = {TPromptAnswer::Yes};
    prompts.ExpectError("Register B002");
    products.DeleteProduct();
    EXPECT_EQ(sim->Requests("2010B0"), QStringList{"2010B002:"});
    EXPECT_EQ(Products(), (QStringList{"ALL@0001", "GRAVEL@0002"}));
}

} // namespace
