#pragma once
// The stand-in main window with inputs set as a user would, a fixed clock,
// a folder for photo files and a blank canvas to write reference texts on.

#include "fixture_main_window.h"

#include "byte_set.h"

#include <QImage>
#include <QPoint>
#include <QTemporaryDir>

#include <string>
#include <string_view>
#include <vector>

namespace scene {

class CertificateScene : public fixture::MainWindowFixture {
public:
    CertificateScene();  // clock fixed at 2026-12-25

    // Picks the category, runs the category list's handler, then picks the template.
    void Choose(int category, int index);
    void SetName(std::string_view name);
    void SetAge(std::string_view age);
    void SetPhotoPath(std::string_view path);
    void PickSex(int index);
    // Leaves a list with its items but no current item.
    void Unselect(std::string_view listName);
    void SetDate(int year, int month, int day);

    QImage Render();         // RenderCertificate, then the hidden canvas
    QImage Hidden() const;   // the hidden canvas as a save would write it
    QImage Visible() const;  // 画板1

    // Writes a file into the scene's folder and gives its path.
    std::string WriteFile(std::string_view name, const rt::ByteSet& bytes);
    // A photo file of one colour (BMP, so its colour is exact).
    std::string SolidPhoto(std::string_view name, int width, int height, std::uint32_t rgb);

    // The pixels that the text covers when written at the point on a blank
    // 500 x 330 canvas in the certificates' style ("宋体", 10, bold, 0x606060).
    std::vector<QPoint> TextPixels(std::string_view text, QPoint at);

private:
    QTemporaryDir dir_;
    rt::UnitRef scratch_{};
};

// Pixels that differ between two images of one size.
std::vector<QPoint> ChangedPixels(const QImage& a, const QImage& b);

}  // namespace scene
