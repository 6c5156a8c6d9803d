#include "companion_form.h"

#include "built_in_pictures.h"
#include "canvas.h"
#include "canvas_globals.h"
#include "certificate_templates.h"
#include "dialogs.h"
#include "framed_photo.h"
#include "input_handlers.h"
#include "layout_runner.h"
#include "main_window_units.h"
#include "windows.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <map>
#include <string>

namespace {

rt::Text FieldText(const CompanionFormPlaces& form, const CompanionTextPlace& place)
{
    switch (place.source) {
    case CompanionSource::EditBox: return rt::GetContent(rt::FindUnit(form.form, place.unit));
    case CompanionSource::IssueNumber: return rt::Text(kIssueNumber);
    }
    return {};
}

// The template that the main window's lists select, when its layout opens this form.
const CertificateTemplate* ShownTemplateOf(std::string_view form)
{
    const int category = rt::GetCurrentIndex(MainWindowUnit(main_units::kCategoryList));
    const int index = rt::GetCurrentIndex(MainWindowUnit(main_units::kTemplateList));
    const CertificateTemplate* shown = FindTemplate(category, index);
    if (!shown) return nullptr;
    for (const LayoutStep& step : shown->layout->steps)
        if (step.kind == StepKind::OpenCompanionForm && step.companionForm == form) return shown;
    return nullptr;
}

constexpr int kGapToMainWindow = 8;

}  // namespace

void WriteCompanionTexts(const CompanionFormPlaces& form)
{
    for (const CompanionTextPlace& place : form.writes) {
        const rt::Text text = FieldText(form, place);
        rt::WriteTextAt(offscreenCanvas, place.x, place.y, text);
    }
}

void DrawCompanionPhotos(const CompanionFormPlaces& form)
{
    for (const CompanionPhotoPlace& photo : form.photos) {
        DrawPhoto(rt::GetContent(rt::FindUnit(form.form, photo.pathUnit)),
                  PhotoBox{photo.left, photo.top, photo.width, photo.height});
        FramePhoto(FrameRect{photo.frameLeft, photo.frameTop, photo.frameRight, photo.frameBottom});
    }
}

void ClearCompanionForm(const rt::WindowDef& def, const CompanionFormPlaces& form)
{
    for (const rt::UnitDef& unit : def.units)
        if (unit.kind == rt::UnitKind::EditBox) rt::SetContent(rt::FindUnit(form.form, unit.name), "");

    const CertificateTemplate* shown = ShownTemplateOf(form.form);
    if (!shown) return;
    rt::ClearCanvas(offscreenCanvas);
    currentPicture = rt::LoadPicture(BuiltInPicture(shown->background));
    DrawBackground();
    WriteCompanionTexts(form);
    PresentCanvas();
}

void BrowseCompanionPhoto(std::string_view form, std::string_view pathBox)
{
    const rt::UnitRef dialog = rt::FindUnit(form, kCompanionDialog);
    rt::SetFilter(dialog, kPhotoFilter);
    rt::SetDialogType(dialog, 0);
    if (!rt::ShowFileDialog(dialog)) return;
    rt::SetContent(rt::FindUnit(form, pathBox), rt::GetFileName(dialog));
}

void PlaceBesideMainWindow(std::string_view form)
{
    static std::map<std::string, int, std::less<>> placedWindow;  // form name → window placed last
    const rt::UnitRef window = rt::FindWindow(form);
    const rt::UnitRef main = rt::FindWindow(main_units::kWindow);
    if (!window || !main) return;
    const auto it = placedWindow.try_emplace(std::string(form), 0).first;
    if (it->second == window.window) return;
    it->second = window.window;

    const int width = rt::GetWidth(window);
    const int height = rt::GetHeight(window);
    const int mainLeft = rt::GetLeft(main);
    const int mainRight = mainLeft + rt::GetWidth(main);
    int left = mainRight + kGapToMainWindow;
    int top = rt::GetTop(main);

    const QScreen* screen = QGuiApplication::screenAt(QPoint(mainLeft, top));
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (left + width > area.right() + 1) {
            // No room at the right: the left side, else as far right as fits.
            const int leftSide = mainLeft - kGapToMainWindow - width;
            left = leftSide >= area.left() ? leftSide : std::max(area.left(), area.right() + 1 - width);
        }
        top = std::clamp(top, area.top(), std::max(area.top(), area.bottom() + 1 - height));
    }
    rt::SetLeft(window, left);
    rt::SetTop(window, top);
}
