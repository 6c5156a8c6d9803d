#include "dialogs.h"

#include "services.h"
#include "unit_registry.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <vector>

namespace rt {

using detail::DialogState;
using detail::Resolve;
using detail::UnitInstance;

namespace {

// The pairs of "description|patterns|description|patterns", patterns split at ';'.
struct NameFilter {
    QString description;
    QStringList patterns;
};
std::vector<NameFilter> NameFilters(const Text& filter)
{
    const TextArray parts = SplitText(filter, "|");
    std::vector<NameFilter> filters;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        filters.push_back(
            {QString::fromStdString(parts[i]), QString::fromStdString(parts[i + 1]).split(';', Qt::SkipEmptyParts)});
    return filters;
}

class QtFileDialogs final : public FileDialogs {
public:
    std::optional<Text> Ask(const FileDialogRequest& r) override;
};

std::optional<Text> QtFileDialogs::Ask(const FileDialogRequest& r)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(r.dialogType == 1 ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.dialogType == 1 ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Each description shows as the program wrote it, its own list of patterns included.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QStringList qtFilters;
    for (const NameFilter& f : NameFilters(r.filter)) qtFilters << f.description + " (" + f.patterns.join(' ') + ")";
    dialog.setNameFilters(qtFilters);
    if (!r.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(r.defaultExtension));
    if (!r.folder.empty()) dialog.setDirectory(QString::fromStdString(r.folder));
    if (!r.proposedName.empty()) dialog.selectFile(QString::fromStdString(r.proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

// One unit serves the open and the save dialog and keeps the last name. The
// dialog opens in that name's folder, and offers the name itself only where
// it was chosen in a dialog of the same kind and the filter shown first
// takes it: the photo just browsed for is never offered as the file to save over.
void ProposeKeptName(FileDialogRequest& r, std::optional<int> chosenIn)
{
    if (r.fileName.empty()) return;
    const QFileInfo kept(QString::fromStdString(r.fileName));
    r.folder = kept.absolutePath().toStdString();
    const std::vector<NameFilter> filters = NameFilters(r.filter);
    const bool sameKind = !chosenIn || *chosenIn == r.dialogType;
    if (sameKind && !filters.empty() && QDir::match(filters.front().patterns, kept.fileName()))
        r.proposedName = kept.fileName().toStdString();
}

}  // namespace

bool ShowFileDialog(UnitRef dialog)
{
    const UnitInstance* unit = Resolve(dialog);
    if (!unit) return false;
    const DialogState state = unit->dialog;
    FileDialogRequest request{state.dialogType, state.filter, state.defaultExtension, state.fileName, {}, {}};
    ProposeKeptName(request, state.fileNameChosenIn);
    std::optional<Text> chosen = CurrentServices().fileDialogs->Ask(request);
    // The modal dialog ran the event loop: the unit is looked up again.
    UnitInstance* after = Resolve(dialog);
    if (!chosen || !after) return false;
    // A saved name without an extension takes the default one, as the dialog does.
    if (request.dialogType == 1 && !request.defaultExtension.empty() && !chosen->empty() &&
        QFileInfo(QString::fromStdString(*chosen)).suffix().isEmpty())
        *chosen += "." + request.defaultExtension;
    after->dialog.fileName = *chosen;
    after->dialog.fileNameChosenIn = request.dialogType;
    return true;
}

namespace {

class QtMessageBoxes final : public MessageBoxes {
public:
    int Show(const MessageBoxRequest& request) override;
};

int QtMessageBoxes::Show(const MessageBoxRequest& request)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.flags & 0xF0) {
    case 0x10:
        icon = QMessageBox::Critical;
        break;
    case 0x20:
        icon = QMessageBox::Question;
        break;
    case 0x30:
        icon = QMessageBox::Warning;
        break;
    case 0x40:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QMessageBox box(icon, QString::fromStdString(request.title), QString::fromStdString(request.message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
    return 1;
}

}  // namespace

FileDialogs& SystemFileDialogs()
{
    static QtFileDialogs dialogs;
    return dialogs;
}

MessageBoxes& SystemMessageBoxes()
{
    static QtMessageBoxes boxes;
    return boxes;
}

int ShowMessageBox(std::string_view message, int flags, std::string_view title)
{
    return CurrentServices().messageBoxes->Show({Text(message), flags, Text(title)});
}

}  // namespace rt
