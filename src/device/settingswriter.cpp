/*
 * Lines walks the menu tree depth first, threading one Writing through the recursive AddNode: each
 * node writes its display line, then calibration, product and value lines as they apply, before
 * its children. Save refuses an empty tree, otherwise the lines go through Encode and
 * SafeFile::Write.
 */
#include "device/settingswriter.h"

#include <QFileInfo>

#include "device/device.h"
#include "device/menutree.h"
#include "device/settingsfile.h"
#include "link/protocol.h"
#include "link/safefile.h"
#include "link/texthelpers.h"

namespace SettingsWriter {

namespace {

// Shared across the whole walk, so a flag set at the product list reaches the products after it.
struct Writing
{
    QString calibrationRecord;
    const TMenuNode* root = nullptr;
    QStringList lines;
    // Set by the product list: the list's lines leave one fresh product, which the first product
    // of the file renames; every further product is added.
    bool renameFirstProduct = false;
};

bool IsProduct(const TMenuItemData* item)
{
    return item && item->Valid && item->RegisterNumber() == Register::ProductMenu;
}

int ProductInstance(const TMenuItemData& item)
{
    return static_cast<int>(HexToInt(item.Instance));
}

// True when any descendant, at any depth, is still a placeholder.
bool HoldsUnreadMenu(const TMenuNode* node)
{
    for (int i = 0; i < node->ChildCount(); ++i) {
        if (node->Child(i)->IsPlaceholder() || HoldsUnreadMenu(node->Child(i)))
            return true;
    }
    return false;
}

void AddProductLines(Writing& writing, const TMenuNode* node, int instance)
{
    // Instance 0 is the product list: it deletes and clears the instrument's products and arms the
    // rename. The next node with instance 2 or more selects product 1 and renames it, disarming
    // the flag; each later one adds a product. Instance 1 writes nothing here.
    if (instance == 0) {
        writing.lines << TSettingsFile::RegisterLine(Command::Execute, Register::ProductDelete)
                      << TSettingsFile::RegisterLine(Command::Execute, Register::ProductsClear);
        writing.renameFirstProduct = true;
    } else if (instance >= 2 && writing.renameFirstProduct) {
        writing.lines << TSettingsFile::RegisterLine(Command::Write, Register::ProductSelect, QStringLiteral("1"))
                      << TSettingsFile::RegisterLine(Command::Execute, Register::ProductRename, node->Text());
        writing.renameFirstProduct = false;
    } else if (instance >= 2) {
        writing.lines << TSettingsFile::RegisterLine(Command::Execute, Register::ProductAdd, node->Text());
    }
}

// `withRegisters` false: only display lines, for the part under a product list that was not read whole.
void AddNode(Writing& writing, const TMenuNode* node, bool withRegisters)
{
    writing.lines << QString::number(node->Depth()) + QStringLiteral(": ") + node->Text();
    if (node == writing.root && !writing.calibrationRecord.isEmpty())
        writing.lines << TSettingsFile::RegisterLine(Command::Write, Register::CalibrationRecord,
                                                     writing.calibrationRecord);
    const TMenuItemData* item = node->Data();
    if (IsProduct(item)) {
        const int instance = ProductInstance(*item);
        // An unread menu under the list turns registers off for the list and its whole subtree, so
        // no delete lines, product lines or values are written there.
        if (instance == 0 && HoldsUnreadMenu(node))
            withRegisters = false;
        if (withRegisters)
            AddProductLines(writing, node, instance);
    }
    // The value keeps its leading blanks, the form the preview compares against.
    if (withRegisters && item && item->Valid && item->HasValue)
        writing.lines << TSettingsFile::RegisterLine(Command::Write, item->RegisterNumber(),
                                                     item->RawLeadingBlanks + item->Raw);
    for (int i = 0; i < node->ChildCount(); ++i)
        AddNode(writing, node->Child(i), withRegisters);
}

} // namespace

QStringList Lines(const TMenuTree& tree, const QString& calibrationRecord)
{
    Writing writing;
    writing.calibrationRecord = calibrationRecord;
    writing.root = tree.Root();
    for (int i = 0; i < tree.TopLevelCount(); ++i)
        AddNode(writing, tree.TopLevel(i), true);
    return writing.lines;
}

QString FileName(const QString& chosenName)
{
    // "setup" becomes "setup.RIS"; "setup.txt" is kept as it is.
    return QFileInfo(chosenName).suffix().isEmpty() ? chosenName + kExtension : chosenName;
}

QByteArray Encode(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

QString Write(const QString& path, const QStringList& lines)
{
    return SafeFile::Write(path, Encode(lines));
}

QString Save(const QString& chosenName, const TMenuTree& tree, const QString& calibrationRecord)
{
    if (tree.IsEmpty())
        return kNothingToSave;
    return Write(FileName(chosenName), Lines(tree, calibrationRecord));
}

} // namespace SettingsWriter
