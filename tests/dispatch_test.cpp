// Which layout a template reaches, seen by where its photo lands, and what a
// render leaves on the two canvases.

#include "canvas_globals.h"
#include "certificate_scene.h"
#include "pictures.h"
#include "pixels.h"
#include "template_list.h"
#include "user_actions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The photo is one solid colour, so its place on a render is found by this colour alone.
constexpr std::uint32_t kPhotoColour = 0x1e90ff;
constexpr std::uint32_t kWhite = 0xffffff;  // 画板1's background colour

// A template, by category and index, and the box its photo must land in.
struct Reach {
    int category, index;
    QRect box;
};

constexpr QRect kCommonBox(388, 36, 72, 84);

// Ten listed templates plus five of category 7 and six each of 9, 11 and 12, added in the loops:
// 33 reaches in all.
std::vector<Reach> Reaches()
{
    // clang-format off
    std::vector<Reach> r = {
        {7, 5, {73, 127, 72, 84}}, {8, 0, {39, 142, 72, 84}}, {8, 3, {388, 38, 72, 84}}, {8, 4, {406, 38, 72, 84}},
        {3, 1, kCommonBox}, {3, 2, kCommonBox}, {3, 3, kCommonBox}, {3, 5, kCommonBox},
        {8, 1, kCommonBox}, {8, 2, kCommonBox},
    };
    // clang-format on
    for (int t = 0; t < 5; ++t) r.push_back({7, t, kCommonBox});
    // Category 9 puts its photo at one box, while 11 and 12 share a 73 by 85 box one pixel larger
    // each way.
    for (int t = 0; t < 6; ++t) {
        r.push_back({9, t, {284, 36, 72, 84}});
        r.push_back({11, t, {396, 29, 73, 85}});
        r.push_back({12, t, {396, 29, 73, 85}});
    }
    return r;
}

// True when every pixel is the background white; an image with no pixels counts as all white.
bool AllWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixels::Rgb(image, x, y) != kWhite) return false;
    return true;
}

// Each test starts with a fresh scene holding a 50 by 30 solid photo, a name and an age.
class DispatchTest : public ::testing::Test {
protected:
    scene::CertificateScene scene;
    void SetUp() override
    {
        scene.SetPhotoPath(scene.SolidPhoto("photo.bmp", 50, 30, kPhotoColour));
        scene.SetName("Odrin");
        scene.SetAge("27");
    }
};

TEST_F(DispatchTest, SpecialTemplatesAndOwnBoxCategoriesReachTheirLayouts)
{
    for (const Reach& r : Reaches()) {
        SCOPED_TRACE(::testing::Message() << r.category << '.' << r.index);
        scene.Choose(r.category, r.index);
        const QImage image = scene.Render();
        const QRect photo = pixels::BoundsOfColor(image, kPhotoColour);
        EXPECT_TRUE(r.box.contains(photo))
            << "photo at " << photo.x() << ',' << photo.y() << ' ' << photo.width() << 'x' << photo.height();
        // QRect's right and bottom are inclusive, so every pixel of the box is counted; a 72 by 84
        // box needs at least 70 times 82, 5740, photo pixels.
        int covered = 0;
        for (int y = r.box.top(); y <= r.box.bottom(); ++y)
            for (int x = r.box.left(); x <= r.box.right(); ++x) covered += pixels::Rgb(image, x, y) == kPhotoColour;
        // All of the box but the frame's lines.
        EXPECT_GE(covered, (r.box.width() - 2) * (r.box.height() - 2));
    }
}

// After 组合框3 is unselected a render clears only the hidden canvas to white; the visible one still
// equals the last picture, and no picture is left alive.
TEST_F(DispatchTest, RenderWithoutACategoryClearsOnlyTheHiddenCanvas)
{
    scene.Choose(2, 0);
    const QImage shown = scene.Render();
    ASSERT_FALSE(AllWhite(shown));
    scene.Unselect("组合框3");
    EXPECT_TRUE(AllWhite(scene.Render()));
    EXPECT_EQ(scene.Visible(), shown);
    EXPECT_EQ(rt::LivePictureCount(), 0);
}

TEST_F(DispatchTest, CategoryWithoutATemplatePresentsTheClearedCanvas)
{
    scene.Choose(2, 0);
    ASSERT_FALSE(AllWhite(scene.Render()));
    // Item 9 in 组合框3 picks a category with no template chosen; the render then leaves the hidden
    // canvas white and the visible one must equal it.
    rt::PickItem(scene.Unit("组合框3"), 9);
    OnCategorySelected();
    const QImage hidden = scene.Render();
    EXPECT_TRUE(AllWhite(hidden));
    EXPECT_EQ(scene.Visible(), hidden) << "what the screen shows and what a save writes agree";
    EXPECT_EQ(rt::LivePictureCount(), 0);
}

// Templates whose background is not 500 x 316: what it leaves of the cleared canvas.
QSize BackgroundSize(int category, int index)
{
    if (category == 7 && index == 5) return {447, 316};
    if (category == 4 && (index == 2 || index == 4)) return {500, 331};
    if (category == 9) return {500, 338};
    if (category == 11 || category == 12) return {500, 331};
    return {500, 316};
}

TEST_F(DispatchTest, EveryDrawingTemplatePresentsItsWholeCertificate)
{
    // Thirteen categories, category 8 with five templates and the others six; the companion forms
    // are left out.
    for (int c = 0; c < 13; ++c) {
        for (int t = 0; t < (c == 8 ? 5 : 6); ++t) {
            if ((c == 1 && t == 3) || (c == 3 && (t == 0 || t == 4))) continue;  // companion forms
            SCOPED_TRACE(::testing::Message() << c << '.' << t);
            scene.Choose(c, t);
            const QImage image = scene.Render();
            EXPECT_EQ(scene.Visible(), image);
            EXPECT_EQ(rt::LivePictureCount(), 0);
            EXPECT_FALSE(pixels::BoundsOfColor(image, kPhotoColour).isEmpty());

            // The background at its own size from (0, 0): beyond it the canvas stays cleared.
            const QSize bg = BackgroundSize(c, t);
            // Counts non-white pixels right of or below the background; for category 9, 500 by
            // 338, only the rows from 338 down are checked.
            int drawnBeyond = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if ((x >= bg.width() || y >= bg.height()) && pixels::Rgb(image, x, y) != kWhite) ++drawnBeyond;
            EXPECT_EQ(drawnBeyond, 0);
        }
    }
}

}  // namespace
