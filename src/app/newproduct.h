#pragma once
// "New Product": the name of a product to add, or the new name of the selected one. It hands back
// the typed name; the product flow reaches it through the prompts.

#include "app/sessiondialogs.h"

class QLineEdit;

class TFrmNewProduct : public TSessionDialog
{
    Q_OBJECT

public:
    explicit TFrmNewProduct(const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);
    // The field shows `name` and holds at most `maxLength` characters (0: no limit).
    void Load(const QString& name, int maxLength);
    QString Name() const;

private:
    QLineEdit* EdtName = nullptr;
};
