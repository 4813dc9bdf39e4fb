/*
 * Asks for a product name. The constructor adds a labelled line edit and OK/Cancel to the session
 * dialog's vertical layout, Load fills and limits the field, and Name reads it back once the
 * dialog has closed.
 */
#include "app/newproduct.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TFrmNewProduct::TFrmNewProduct(const TLumsLanguageComp* language, QWidget* parent) : TSessionDialog(language, parent)
{
    setObjectName("FrmNewProduct");
    setWindowTitle("New Product");
    auto* lblRegName = new QLabel("Product Name : ", this);
    lblRegName->setObjectName("lblRegName");
    lblRegName->setToolTip("The name the instrument shows for the product");
    EdtName = new QLineEdit(this);
    EdtName->setObjectName("EdtName");
    EdtName->setAccessibleName("Product name");
    EdtName->setToolTip("The product's name");
    lblRegName->setBuddy(EdtName);
    auto* row = new QHBoxLayout;
    row->addWidget(lblRegName);
    row->addWidget(EdtName, 1);
    // `layout()` is the QVBoxLayout that the TSessionDialog constructor installs, which is why
    // this cast holds.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    AddButtons("btnStringOK", "OK", "Use this name", "Close without changing the products");
}

void TFrmNewProduct::Load(const QString& name, int maxLength)
{
    // A `maxLength` of 0 or below is set as 32767.
    EdtName->setMaxLength(maxLength > 0 ? maxLength : 32767); // QLineEdit's own default: no limit
    EdtName->setText(name);
    // The text is selected so that typing replaces the suggested name.
    EdtName->selectAll();
}

QString TFrmNewProduct::Name() const
{
    return EdtName->text();
}
