// Starts as the program does, its command line included, and reports as
// "key<TAB>text" lines what the toolkit made of the start: the layout
// direction, the style, the texts of the runtime's real open and save dialogs
// and message box, and the question the save dialog asks before it replaces
// EXISTING_FILE. Usage: vellumo_startup_probe EXISTING_FILE [toolkit options...]

#include "common_dialog_unit.h"
#include "dialogs.h"
#include "modal_answer.h"
#include "program.h"
#include "window_loading.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

std::string existingFile;

void Report(const std::string& key, const QString& text)
{
    std::printf("%s\t%s\n", key.c_str(), QString(text).replace('\n', "\\n").toUtf8().constData());
}

QString TextOf(QAbstractButton* button) { return button ? button->text() : QString(); }

const rt::WindowDef& ProbeWindow()
{
    // clang-format off
    static const rt::WindowDef def{"ProbeWindow", {
        {.name = "ProbeWindow", .kind = rt::UnitKind::Window, .width = 100, .height = 100},
        {.name = "dialog", .kind = rt::UnitKind::CommonDialog, .parent = "ProbeWindow",
         .filter = "图片文件(*.bmp)|*.bmp"},
    }};
    // clang-format on
    return def;
}

QAbstractButton* AcceptButton(QFileDialog* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    if (!buttons) return nullptr;
    QAbstractButton* open = buttons->button(QDialogButtonBox::Open);
    return open ? open : buttons->button(QDialogButtonBox::Save);
}

void ReportFileDialog(const std::string& prefix, QWidget* modal)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return;
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    Report(prefix + ".title", dialog->windowTitle());
    Report(prefix + ".accept", TextOf(AcceptButton(dialog)));
    Report(prefix + ".cancel", TextOf(buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr));
    for (const char* label : {"fileNameLabel", "fileTypeLabel", "lookInLabel"})
        if (auto* l = dialog->findChild<QLabel*>(label)) Report(prefix + "." + label, l->text());
}

void ReportQuestion(QWidget* modal)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) {
        modal->close();
        return;
    }
    Report("replace.question", box->text());
    Report("replace.yes", TextOf(box->button(QMessageBox::Yes)));
    Report("replace.no", TextOf(box->button(QMessageBox::No)));
    // Clicked from the event loop: the question's own loop must be the one that ends.
    QTimer::singleShot(0, box, [box] { box->button(QMessageBox::No)->click(); });
}

void ShowAndReport(rt::UnitRef dialog, int type, const std::string& prefix)
{
    rt::SetDialogType(dialog, type);
    testsupport::AnswerNextModal([prefix](QWidget* modal) {
        ReportFileDialog(prefix, modal);
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        if (prefix != "save" || !fileDialog) {
            modal->close();
            return;
        }
        // A name that exists, confirmed, is first asked about; "no" keeps the dialog open.
        testsupport::AnswerNextModal([fileDialog](QWidget* question) {
            ReportQuestion(question);
            QTimer::singleShot(0, fileDialog, [fileDialog] { fileDialog->reject(); });
        });
        fileDialog->selectFile(QString::fromStdString(existingFile));
        QTimer::singleShot(0, fileDialog, [fileDialog] {
            if (QAbstractButton* accept = AcceptButton(fileDialog)) accept->click();
        });
    });
    rt::ShowFileDialog(dialog);
}

void Entry()
{
    Report("direction", QGuiApplication::isRightToLeft() ? "right-to-left" : "left-to-right");
    Report("style", QApplication::style()->name());

    const rt::UnitRef dialog = rt::FindUnit(rt::LoadWindow(ProbeWindow()), "dialog");
    ShowAndReport(dialog, 0, "open");
    ShowAndReport(dialog, 1, "save");

    testsupport::AnswerNextModal([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) Report("message.ok", TextOf(box->button(QMessageBox::Ok)));
        modal->close();
    });
    rt::ShowMessageBox("x", 0x40, "提示");
    rt::ExitProgram(0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    existingFile = argv[1];
    return rt::StartProgram(argc, argv, &Entry);
}
