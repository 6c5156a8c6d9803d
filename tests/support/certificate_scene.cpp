/*
 * Drives the certificate window in tests through the runtime's own unit operations. Setters write
 * edit-box content or pick combo-box items by unit name, and the constructor pins the clock to a
 * fixed day. Render runs the certificate drawing and reads back the offscreen canvas. Other
 * helpers write photo files into dir_ and list the pixels that a piece of text or a change between
 * two images touches.
 */
#include "certificate_scene.h"

#include "canvas.h"
#include "canvas_globals.h"
#include "clock.h"
#include "files.h"
#include "pixels.h"
#include "renderer.h"
#include "service_doubles.h"
#include "template_list.h"
#include "unit_properties.h"
#include "unit_registry.h"
#include "user_actions.h"
#include "window_loading.h"

#include <QComboBox>

namespace scene {

// The clock is fixed from the start, so every render sees the same date.
CertificateScene::CertificateScene() { SetDate(2026, 12, 25); }

// Runs OnCategorySelected between the two picks, so the index into 组合框2 is picked only after the
// category handler has run.
void CertificateScene::Choose(int category, int index)
{
    rt::PickItem(Unit("组合框3"), category);
    OnCategorySelected();
    rt::PickItem(Unit("组合框2"), index);
}

void CertificateScene::SetName(std::string_view name) { rt::SetContent(Unit("编辑框2"), name); }
void CertificateScene::SetAge(std::string_view age) { rt::SetContent(Unit("编辑框3"), age); }
void CertificateScene::SetPhotoPath(std::string_view path) { rt::SetContent(Unit("编辑框1"), path); }
void CertificateScene::PickSex(int index) { rt::PickItem(Unit("组合框1"), index); }

void CertificateScene::Unselect(std::string_view listName)
{
    // Sets the widget directly to no current item, without going through PickItem. A unit that is
    // not a combo box is left alone.
    if (auto* list = rt::detail::WidgetAs<QComboBox>(Unit(listName))) list->setCurrentIndex(-1);
}

void CertificateScene::SetDate(int year, int month, int day)
{
    // Captures the values by copy, and the time is always 12:00:00.
    testsupport::FixClock([=] { return rt::DateTime{year, month, day, 12, 0, 0}; });
}

QImage CertificateScene::Render()
{
    RenderCertificate();
    return Hidden();
}

QImage CertificateScene::Hidden() const { return pixels::CanvasImage(offscreenCanvas); }
QImage CertificateScene::Visible() const { return pixels::CanvasImage(Unit("画板1")); }

// The name is taken as UTF-8 and the file goes under dir_; the full path is returned.
std::string CertificateScene::WriteFile(std::string_view name, const rt::ByteSet& bytes)
{
    const std::string path = dir_.filePath(QString::fromUtf8(name.data(), qsizetype(name.size()))).toStdString();
    rt::WriteBytesToFile(path, bytes);
    return path;
}

std::string CertificateScene::SolidPhoto(std::string_view name, int width, int height, std::uint32_t rgb)
{
    return WriteFile(name, pixels::SolidPicture(width, height, rgb, "BMP"));
}

// The hidden scratch clone of 画板1 is made on the first call and reused. Each call clears it,
// writes the text in a fixed font and the colour 0x606060, and returns every pixel of exactly that
// colour; pixels in any other shade are not counted.
std::vector<QPoint> CertificateScene::TextPixels(std::string_view text, QPoint at)
{
    if (!scratch_) {
        scratch_ = rt::CloneUnit(Unit("画板1"));
        rt::SetVisible(scratch_, false);
    }
    rt::ClearCanvas(scratch_);
    rt::SetFontName(scratch_, "宋体");
    rt::SetFontSize(scratch_, 10);
    rt::SetFontBold(scratch_, true);
    rt::SetTextColor(scratch_, 0x606060);
    rt::WriteTextAt(scratch_, at.x(), at.y(), text);
    const QImage image = pixels::CanvasImage(scratch_);
    std::vector<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixels::Rgb(image, x, y) == 0x606060) points.emplace_back(x, y);
    return points;
}

// Only the overlap of the two sizes is compared, so pixels beyond the smaller image are never
// reported.
std::vector<QPoint> ChangedPixels(const QImage& a, const QImage& b)
{
    std::vector<QPoint> points;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (pixels::Rgb(a, x, y) != pixels::Rgb(b, x, y)) points.emplace_back(x, y);
    return points;
}

}  // namespace scene
