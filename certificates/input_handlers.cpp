/*
 * Main-window event handlers: edits and selections re-render the certificate, while choosing a
 * template only unlocks the inputs. Both buttons share one file dialog, switched between picture
 * opening and BMP saving by setting filter and type before each show.
 */
#include "input_handlers.h"

#include "canvas.h"
#include "canvas_globals.h"
#include "common_dialog_unit.h"
#include "dialogs.h"
#include "files.h"
#include "main_window_units.h"
#include "renderer.h"
#include "unit_properties.h"

void OnPhotoPathChanged() { RenderCertificate(); }

void OnSexSelected() { RenderCertificate(); }

// Renders nothing itself; the render on template choice comes from the routing to OnSexSelected.
void OnTemplateSelected() { SetInputBoxesDisabled(false); }

void OnBrowseClicked()
{
    const rt::UnitRef dialog = MainWindowUnit(main_units::kFileDialog);
    rt::SetFilter(dialog, kPhotoFilter);
    rt::SetDialogType(dialog, 0);
    // A cancelled dialog leaves the photo path box unchanged.
    if (!rt::ShowFileDialog(dialog)) return;
    rt::SetContent(MainWindowUnit(main_units::kPhotoPathBox), rt::GetFileName(dialog));
}

void OnMakeClicked()
{
    const rt::UnitRef dialog = MainWindowUnit(main_units::kFileDialog);
    rt::SetFilter(dialog, kCertificateFilter);
    rt::SetDialogType(dialog, 1);
    rt::SetDefaultExtension(dialog, "bmp");
    if (!rt::ShowFileDialog(dialog)) return;
    // The saved bytes come from the hidden canvas, not from the visible canvas shown in the
    // window.
    const rt::ByteSet picture = rt::GetCanvasPicture(offscreenCanvas);
    const rt::Text name = rt::GetFileName(dialog);
    // A failed save is said, so nobody believes a certificate was saved that wasn't.
    if (!rt::WriteBytesToFile(name, picture))
        rt::ShowMessageBox("证件没有保存成功，无法写入文件：\n" + name, 0x10, "提示");
}
