// Which picture the photo step draws for each kind of photo path.

#include "canvas.h"
#include "canvas_globals.h"
#include "framed_photo.h"
#include "photo_scene_test.h"
#include "pictures.h"
#include "pixels.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

using pixels::Rgb;

// The general photo box as x, y, width, height: its outline runs from (388, 36) to (459, 119). The
// tests expect a picture to fill it less one pixel on each side, kGeneralBox.adjusted(1, 1, -1,
// -1), which is 389, 37 to 458, 118.
constexpr QRect kGeneralBox(388, 36, 72, 84);

// Copies the view into an owned byte set, so the bytes outlive the view and can be written to a
// file or wrapped in a buffer.
rt::ByteSet Bytes(rt::ByteView view) { return rt::ByteSet(view.begin(), view.end()); }

// Fixture on the shared photo scene. Each helper counts pixels that break what every render must
// keep, so a count of zero means the frame or the name was drawn in full.
class PhotoTest : public PhotoSceneTest {
protected:
    // Every pixel of the frame's outline 388, 36, 460, 120 in the pen colour.
    int FrameFaults(const QImage& image)
    {
        // The pen is read from the off-screen canvas at check time, so the frame is compared with
        // the pen the render used, not with a fixed colour.
        const std::uint32_t pen = rt::GetPenColor(offscreenCanvas);
        int faults = 0;
        // Top and bottom rows over the 72 columns x 388 to 459; each column can add up to two
        // faults.
        for (int x = 388; x <= 459; ++x) faults += (Rgb(image, x, 36) != pen) + (Rgb(image, x, 119) != pen);
        // Left and right columns over the 84 rows y 36 to 119; corners are checked in both loops,
        // so a wrong corner counts 2.
        for (int y = 36; y <= 119; ++y) faults += (Rgb(image, 388, y) != pen) + (Rgb(image, 459, y) != pen);
        return faults;
    }

    // The name's pixels at its first place, (310, 49), not in the text colour.
    int NameFaults(const QImage& image)
    {
        int faults = 0;
        // TextPixels gives the points the name's glyphs should cover at that origin; each one not
        // exactly 0x606060 adds one fault.
        for (const QPoint& p : scene.TextPixels("Odrin", {310, 49})) faults += Rgb(image, p.x(), p.y()) != 0x606060;
        return faults;
    }
};

TEST_F(PhotoTest, DefaultPhotoIsTheBuiltInPortraitPlaceholder)
{
    const rt::ByteSet bytes = Bytes(DefaultPhoto());
    // The bytes are copied into a QByteArray so QBuffer and QImageReader can read them from
    // memory; canRead checks that the data opens as a JPEG.
    QByteArray raw(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&raw);
    QImageReader reader(&buffer, "JPEG");
    EXPECT_TRUE(reader.canRead());
    EXPECT_EQ(reader.size(), QSize(72, 84));
}

// For each template, a render of the default photo read from a real file is the reference. A solid
// picture must change the render, which proves the box shows the photo at all; then every path
// naming no file must give exactly the reference.
TEST_F(PhotoTest, PathsThatNameNoFileDrawTheDefaultPhoto)
{
    const std::string defaultFile = scene.WriteFile("default.jpg", Bytes(DefaultPhoto()));
    const std::string solid = scene.SolidPhoto("solid.bmp", 30, 30, 0x20a0f0);
    // Templates with the general box, a box of their own, and the 73 x 85 box.
    const std::pair<int, int> templates[] = {{2, 0}, {9, 0}, {11, 0}};
    for (auto [c, t] : templates) {
        SCOPED_TRACE(::testing::Message() << c << '.' << t);
        scene.Choose(c, t);
        scene.SetPhotoPath(defaultFile);
        const QImage withDefault = scene.Render();
        scene.SetPhotoPath(solid);
        // Without this check, a box that drew nothing would match the reference for every path
        // below as well.
        ASSERT_NE(scene.Render(), withDefault) << "the default photo must show in the box";

        // Empty, blanks only, and missing files, with and without blanks around them.
        const char* noFile[] = {"", "   ", "/nonexistent/folder/photo.jpg", "  /nonexistent/photo.bmp  "};
        for (const char* path : noFile) {
            SCOPED_TRACE(::testing::Message() << '"' << path << '"');
            scene.SetPhotoPath(path);
            EXPECT_EQ(scene.Render(), withDefault);
        }
    }
}

// Blanks around the path are trimmed, but the inner space and the Chinese characters stay part of
// the name. The 40 x 20 picture must cover exactly the box's inside, whatever its 2:1 shape.
TEST_F(PhotoTest, BlanksAroundTheNameOfAnExistingFileAreIgnored)
{
    const std::string file = scene.SolidPhoto("my photo.bmp", 40, 20, 0xe05010);
    const std::string chinese = scene.SolidPhoto("我的 照片.bmp", 40, 20, 0xe05010);
    for (const std::string& path : {file, "  " + file, file + "   ", "   " + file + " ", " " + chinese + "  "}) {
        SCOPED_TRACE('"' + path + '"');
        scene.SetPhotoPath(path);
        const QImage image = scene.Render();
        EXPECT_EQ(pixels::BoundsOfColor(image, 0xe05010), kGeneralBox.adjusted(1, 1, -1, -1));
    }
}

TEST_F(PhotoTest, EachRenderReadsThePhotoFileAgain)
{
    const std::string file = scene.SolidPhoto("photo.bmp", 40, 20, 0xe05010);
    scene.SetPhotoPath(file);
    // The first colour must show before the file is replaced, or the later check that it is gone
    // would prove nothing.
    EXPECT_FALSE(pixels::BoundsOfColor(scene.Render(), 0xe05010).isEmpty());
    // Same path, another size and colour, written over the first file.
    scene.SolidPhoto("photo.bmp", 10, 80, 0x1060c0);  // replaced on disk
    // A name change makes a new render while the photo path stays the same, so the new colour can
    // only come from reading the file again.
    scene.SetName("Odrin V");
    const QImage image = scene.Render();
    EXPECT_TRUE(pixels::BoundsOfColor(image, 0xe05010).isEmpty());
    EXPECT_EQ(pixels::BoundsOfColor(image, 0x1060c0), kGeneralBox.adjusted(1, 1, -1, -1));
}

TEST_F(PhotoTest, FilesThatAreNoPictureDoNotStopTheRender)
{
    const rt::ByteSet jpeg = pixels::SolidPicture(200, 240, 0x30c030, "JPG");
    // Half of a 200 x 240 JPEG: the header is whole and the image data is cut.
    const rt::ByteSet truncated(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2));
    const rt::ByteSet headerOnly(jpeg.begin(), jpeg.begin() + 20);
    const rt::ByteSet text{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', '\n'};
    const struct {
        const char* name;
        rt::ByteSet bytes;
    } files[] = {{"notes.jpg", text}, {"truncated.jpg", truncated}, {"header.jpg", headerOnly}, {"empty.bmp", {}}};

    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        scene.SetPhotoPath(scene.WriteFile(f.name, f.bytes));
        const QImage image = scene.Render();
        EXPECT_EQ(FrameFaults(image), 0);
        EXPECT_EQ(NameFaults(image), 0);
        EXPECT_EQ(scene.Visible(), image) << "the render goes on to the copy onto 画板1";
        // No picture object is left alive, even when decoding failed partway.
        EXPECT_EQ(rt::LivePictureCount(), 0);
        // Whatever is drawn for it stays within the box.
        const QRect photo = pixels::BoundsOfColor(image, 0x30c030);
        EXPECT_TRUE(photo.isEmpty() || kGeneralBox.contains(photo));
    }
}

}  // namespace
