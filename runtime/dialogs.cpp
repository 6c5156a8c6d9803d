/*
 * Shows the file dialog and the message box, or hands each request to a responder installed in
 * their place. The two responders live in function-local statics: they start empty, and a Set call
 * replaces one for all later calls. While a responder is empty, a real Qt dialog opens over the
 * active window. ShowFileDialog builds its request from the dialog unit and writes a name back to
 * the unit only when one was chosen.
 */
#include "dialogs.h"

#include "unit_registry.h"
#include "windows.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace rt {

namespace {

std::function<std::optional<Text>(const FileDialogRequest&)>& FileResponder()
{
    // Empty until SetFileDialogResponder sets it; setting an empty function again brings back the
    // real dialog.
    static std::function<std::optional<Text>(const FileDialogRequest&)> responder;
    return responder;
}

std::function<int(const MessageBoxRequest&)>& MessageResponder()
{
    static std::function<int(const MessageBoxRequest&)> responder;
    return responder;
}

// "description|patterns|description|patterns" as Qt's "description (patterns);;...".
QString QtFilter(const Text& filter)
{
    const TextArray parts = SplitText(filter, "|");
    QStringList filters;
    // Parts are taken in pairs, so a last description without patterns is dropped.
    // "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All (*.*)".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = QString::fromStdString(parts[i + 1]);
        patterns.replace(';', ' ');
        filters << QString::fromStdString(parts[i]) + " (" + patterns + ")";
    }
    return filters.join(";;");
}

std::optional<Text> AskPerson(const FileDialogRequest& r)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(r.dialogType == 1 ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.dialogType == 1 ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QtFilter(r.filter));
    if (!r.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(r.defaultExtension));
    if (!r.fileName.empty()) dialog.selectFile(QString::fromStdString(r.fileName));
    // A cancelled dialog or an empty selection gives nothing, and ShowFileDialog then leaves the
    // unit's file name as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace

bool ShowFileDialog(UnitRef dialog)
{
    // Only the first four fields are given; folder and proposedName are value-initialised and so
    // stay empty.
    const FileDialogRequest request{GetDialogType(dialog), GetFilter(dialog), GetDefaultExtension(dialog),
                                    GetFileName(dialog)};
    std::optional<Text> chosen = FileResponder() ? FileResponder()(request) : AskPerson(request);
    if (!chosen) return false;
    // A saved name without an extension takes the default one, as the dialog does.
    if (request.dialogType == 1 && !request.defaultExtension.empty() && !chosen->empty() &&
        QFileInfo(QString::fromStdString(*chosen)).suffix().isEmpty())
        *chosen += "." + request.defaultExtension;
    // The name is stored with the extension rule already applied, whether it came from a responder
    // or the dialog. "report" with the default "txt" is stored as "report.txt"; "report.md" keeps
    // its own suffix.
    SetFileName(dialog, *chosen);
    return true;
}

int ShowMessageBox(std::string_view message, int flags, std::string_view title)
{
    const MessageBoxRequest request{Text(message), flags, Text(title)};
    if (MessageResponder()) return MessageResponder()(request);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Only bits 0x10 to 0xF0 choose the icon, and values other than 0x10 to 0x40 give none. Any
    // button bits are ignored, and the box shows OK alone.
    switch (flags & 0xF0) {
    case 0x10: icon = QMessageBox::Critical; break;
    case 0x20: icon = QMessageBox::Question; break;
    case 0x30: icon = QMessageBox::Warning; break;
    case 0x40: icon = QMessageBox::Information; break;
    default: break;
    }
    QMessageBox box(icon, QString::fromStdString(request.title), QString::fromStdString(request.message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
    // The real box answers 1 whatever the flags asked for; only a responder can return something
    // else.
    return 1;
}

void SetFileDialogResponder(std::function<std::optional<Text>(const FileDialogRequest&)> responder)
{
    FileResponder() = std::move(responder);
}

void SetMessageBoxResponder(std::function<int(const MessageBoxRequest&)> responder)
{
    MessageResponder() = std::move(responder);
}

}  // namespace rt
