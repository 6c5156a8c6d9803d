// Starts as the program does, its command line included, and reports as
// "key<TAB>text" lines what the toolkit made of the start: the layout
// direction, the style, the texts of the runtime's real open and save dialogs
// and message box, and those of the save dialog's replace question.
// Usage: vellumo_startup_probe [toolkit options...]

#include "dialogs.h"
#include "modal_answer.h"
#include "program.h"
#include "windows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include <cstdio>
#include <string>

namespace {

void Report(const std::string& key, const QString& text)
{
    std::printf("%s\t%s\n", key.c_str(), QString(text).replace('\n', "\\n").toUtf8().constData());
}

QString TextOf(QAbstractButton* button) { return button ? button->text() : QString(); }

const rt::WindowDef& ProbeWindow()
{
    static const rt::WindowDef def{"ProbeWindow", {
        {.name = "ProbeWindow", .kind = rt::UnitKind::Window, .width = 100, .height = 100},
        {.name = "dialog", .kind = rt::UnitKind::CommonDialog, .parent = "ProbeWindow",
         .filter = "图片文件(*.bmp)|*.bmp"},
    }};
    return def;
}

void ReportFileDialog(const std::string& prefix, QWidget* modal)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return;
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    QAbstractButton* accept = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (buttons && !accept) accept = buttons->button(QDialogButtonBox::Save);
    Report(prefix + ".title", dialog->windowTitle());
    Report(prefix + ".accept", TextOf(accept));
    Report(prefix + ".cancel", TextOf(buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr));
    for (const char* label : {"fileNameLabel", "fileTypeLabel", "lookInLabel"})
        if (auto* l = dialog->findChild<QLabel*>(label)) Report(prefix + "." + label, l->text());
}

void ShowAndReport(rt::UnitRef dialog, int type, const std::string& prefix)
{
    rt::SetDialogType(dialog, type);
    testsupport::AnswerNextModal([prefix](QWidget* modal) {
        ReportFileDialog(prefix, modal);
        modal->close();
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

    // The question the save dialog asks before it replaces a file, with its buttons.
    Report("replace.question",
           QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg("a.bmp"));
    QMessageBox question(QMessageBox::Warning, "", "", QMessageBox::Yes | QMessageBox::No);
    Report("replace.yes", TextOf(question.button(QMessageBox::Yes)));
    Report("replace.no", TextOf(question.button(QMessageBox::No)));
    rt::ExitProgram(0);
}

}  // namespace

int main(int argc, char** argv) { return rt::StartProgram(argc, argv, &Entry); }
