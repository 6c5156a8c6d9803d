// What the canvas shows after each drawing operation, read back through the
// canvas's BMP picture.

#include "canvas.h"
#include "canvas_globals.h"
#include "canvas_widget.h"
#include "fixture_main_window.h"
#include "pixels.h"
#include "unit_registry.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using pixels::CanvasImage;
using pixels::Rgb;

// The colour every untouched pixel has after ClearCanvas; the fill checks count any other colour
// outside a drawn area.
constexpr std::uint32_t kWhite = 0xffffff;
// The text tests demand this exact value, so smoothed or blended glyph edges show up as errors.
constexpr std::uint32_t kTextGrey = 0x606060;

// Compares the low three bytes channel by channel and ignores the top byte. For example, 0x2080c0
// and 0x2183bf differ by 1, 3 and 1, so they are near at tolerance 3.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance) return false;
    return true;
}

// The fixture keeps the main window open for each test; most tests draw on offscreenCanvas, and
// the last uses the window's own canvas.
class CanvasTest : public ::testing::Test {
protected:
    fixture::MainWindowFixture window;

    // The style the text tests measure: the named face at 10 points, bold, in kTextGrey.
    void SetCertificateTextStyle()
    {
        rt::SetFontName(offscreenCanvas, "宋体");
        rt::SetFontSize(offscreenCanvas, 10);
        rt::SetFontBold(offscreenCanvas, true);
        rt::SetTextColor(offscreenCanvas, kTextGrey);
    }
};

// Pixels inside the rectangle that are not (near) the colour, and pixels
// outside it that are not white.
struct Fill {
    int wrongInside = 0;
    int changedOutside = 0;
};

// Scans the whole image, not just the rectangle. A picture one pixel off its place therefore
// raises both counts: once inside, once outside.
Fill CheckFill(const QImage& image, const QRect& rect, std::uint32_t colour, int tolerance)
{
    Fill f;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t rgb = Rgb(image, x, y);
            if (rect.contains(x, y)) f.wrongInside += !Near(rgb, colour, tolerance);
            else f.changedOutside += rgb != kWhite;
        }
    return f;
}

struct StretchCase {
    const char* format;
    // The source picture's size; box is where it is drawn, scaled to fill it.
    int width, height;  // of the source picture
    QRect box;
};

TEST_F(CanvasTest, StretchedPictureFillsExactlyItsBox)
{
    // clang-format off
    const StretchCase cases[] = {
        {"JPG", 30, 50, {388, 36, 72, 84}},    // smaller, other proportions
        {"JPG", 400, 120, {396, 29, 73, 85}},  // larger: decoded scaled down
        {"JPG", 400, 20, {388, 36, 72, 84}},   // wider, yet lower than the box
        {"JPG", 9, 500, {406, 38, 72, 84}},    // narrower, yet taller
        {"BMP", 7, 3, {73, 127, 72, 84}},
        {"BMP", 72, 84, {39, 142, 72, 84}},    // its own size
        {"GIF", 200, 90, {284, 36, 72, 84}},
        {"GIF", 5, 300, {0, 0, 20, 330}},      // at the canvas's corner, full height
    };
    // clang-format on
    const std::uint32_t colour = 0x2080c0;
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.format << ' ' << c.width << 'x' << c.height);
        // Each case starts from a cleared canvas so earlier cases leave nothing outside the box.
        rt::ClearCanvas(offscreenCanvas);
        const rt::ByteSet bytes = std::string_view(c.format) == "GIF"
                                      ? pixels::SolidGif(c.width, c.height, colour)
                                      : pixels::SolidPicture(c.width, c.height, colour, c.format);
        const rt::PictureHandle picture = rt::LoadPicture(bytes);
        rt::DrawPicture(offscreenCanvas, picture, c.box.left(), c.box.top(), c.box.width(), c.box.height());
        // The picture is unloaded right after drawing; the canvas keeps the drawn pixels.
        rt::UnloadPicture(picture);

        // A tolerance of 3 per channel allows for JPEG rounding of the solid colour.
        const Fill f = CheckFill(CanvasImage(offscreenCanvas), c.box, colour, 3);
        EXPECT_EQ(f.wrongInside, 0);
        EXPECT_EQ(f.changedOutside, 0);
    }
}

// Without a size, DrawPicture must draw the picture at its own pixel size with its top-left corner
// at the point.
TEST_F(CanvasTest, NaturalSizePictureCoversExactlyItsOwnSize)
{
    struct Case {
        const char* format;
        QRect at;
    } cases[] = {{"BMP", {20, 30, 40, 25}}, {"JPG", {300, 100, 17, 61}}, {"GIF", {450, 280, 50, 50}}};
    const std::uint32_t colour = 0xc03030;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        rt::ClearCanvas(offscreenCanvas);
        const rt::ByteSet bytes = std::string_view(c.format) == "GIF"
                                      ? pixels::SolidGif(c.at.width(), c.at.height(), colour)
                                      : pixels::SolidPicture(c.at.width(), c.at.height(), colour, c.format);
        const rt::PictureHandle picture = rt::LoadPicture(bytes);
        rt::DrawPicture(offscreenCanvas, picture, c.at.left(), c.at.top());
        rt::UnloadPicture(picture);
        const Fill f = CheckFill(CanvasImage(offscreenCanvas), c.at, colour, 3);
        EXPECT_EQ(f.wrongInside, 0);
        EXPECT_EQ(f.changedOutside, 0);
    }
}

TEST_F(CanvasTest, TextInTheCertificateStyleStartsAtItsPointInItsColour)
{
    SetCertificateTextStyle();
    struct Case {
        const char* text;
        QPoint at;
    } cases[] = {{"证", {100, 100}}, {"Odrin", {310, 49}}, {"10254", {405, 278}}, {"证", {7, 211}}};
    // Holds the first glyph's box relative to its point; the later case with the same text must
    // match it exactly.
    QRect first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rt::ClearCanvas(offscreenCanvas);
        rt::WriteTextAt(offscreenCanvas, c.at.x(), c.at.y(), c.text);
        const QImage image = CanvasImage(offscreenCanvas);
        const QRect text = pixels::BoundsOfColor(image, kTextGrey);
        ASSERT_FALSE(text.isEmpty());
        // The glyphs' side bearing and the space above the tallest glyph are small.
        EXPECT_GE(text.left(), c.at.x());
        EXPECT_LE(text.left(), c.at.x() + 2);
        EXPECT_GE(text.top(), c.at.y());
        EXPECT_LE(text.top(), c.at.y() + 4);
        // A 10-point face at 96 DPI: a line of 13 px.
        EXPECT_LE(text.bottom(), c.at.y() + 13);
        // One colour only, without a background box or smoothed edges.
        int other = 0;
        // Counts every pixel that is neither white nor the text grey; any such pixel means a
        // background box or smoothing.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                other += Rgb(image, x, y) != kWhite && Rgb(image, x, y) != kTextGrey;
        EXPECT_EQ(other, 0);
        if (std::string_view(c.text) == "证") {
            // Translating by the negative point makes the box relative. For example, ink at
            // (101,102)-(112,112) written at (100,100) becomes (1,2)-(12,12).
            if (first.isNull()) first = text.translated(-c.at);
            else EXPECT_EQ(text.translated(-c.at), first) << "the same text lies the same way at every point";
        }
    }
}

TEST_F(CanvasTest, BoldTextIsHeavierThanRegular)
{
    SetCertificateTextStyle();
    // Clears, writes the same mixed text at one point, and counts pixels of exactly the text grey.
    // Bold is measured first because the style starts out bold.
    auto inked = [&] {
        rt::ClearCanvas(offscreenCanvas);
        rt::WriteTextAt(offscreenCanvas, 50, 50, "糨糊证 Odrin 2026");
        const QImage image = CanvasImage(offscreenCanvas);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += Rgb(image, x, y) == kTextGrey;
        return n;
    };
    const int bold = inked();
    rt::SetFontBold(offscreenCanvas, false);
    const int regular = inked();
    // Regular text must ink something, so the comparison measures weight rather than an empty
    // draw.
    EXPECT_GT(regular, 0);
    EXPECT_GT(bold, regular);
}

TEST_F(CanvasTest, IntegersAreWrittenInDecimal)
{
    SetCertificateTextStyle();
    rt::ClearCanvas(offscreenCanvas);
    // The integer overload must give the same pixels as writing its decimal string at the same
    // point.
    rt::WriteTextAt(offscreenCanvas, 370, 263, 2026);
    const QImage number = CanvasImage(offscreenCanvas);
    rt::ClearCanvas(offscreenCanvas);
    rt::WriteTextAt(offscreenCanvas, 370, 263, "2026");
    EXPECT_EQ(number, CanvasImage(offscreenCanvas));
}

TEST_F(CanvasTest, FrameOutlineLiesOnItsRectangleWithoutFill)
{
    // A picture under the frame shows that BrushType 0 fills nothing.
    const std::uint32_t under = 0x30a030;
    const rt::ByteSet bytes = pixels::SolidPicture(200, 150, under, "BMP");
    const rt::PictureHandle picture = rt::LoadPicture(bytes);
    rt::DrawPicture(offscreenCanvas, picture, 0, 0);
    rt::UnloadPicture(picture);
    rt::SetBrushType(offscreenCanvas, 0);
    // The arguments act as corners with exclusive right and bottom edges, so the outline lies on
    // columns 20 and 119 and rows 30 and 89.
    rt::DrawRectangle(offscreenCanvas, 20, 30, 120, 90);

    const QImage image = CanvasImage(offscreenCanvas);
    const std::uint32_t pen = rt::GetPenColor(offscreenCanvas);
    // The pen must differ from the picture's colour, or the outline could not be told from the
    // unfilled interior.
    ASSERT_NE(pen, under);
    int wrong = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inRect = x >= 20 && x <= 119 && y >= 30 && y <= 89;
            const bool outline = inRect && (x == 20 || x == 119 || y == 30 || y == 89);
            // Pixels inside the outline must still show the picture, proving that brush type 0
            // filled nothing.
            wrong += Rgb(image, x, y) != (outline ? pen : under);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pixels::BoundsOfColor(image, pen), QRect(QPoint(20, 30), QPoint(119, 89)));
}

TEST_F(CanvasTest, CanvasPictureIsABmpThatReadsBackAsTheSamePixels)
{
    SetCertificateTextStyle();
    const rt::ByteSet photo = pixels::SolidPicture(30, 30, 0x8040c0, "BMP");
    const rt::PictureHandle picture = rt::LoadPicture(photo);
    rt::DrawPicture(offscreenCanvas, picture, 388, 36, 72, 84);
    rt::UnloadPicture(picture);
    rt::WriteTextAt(offscreenCanvas, 310, 49, "Odrin 糨糊证");

    const rt::ByteSet bmp = rt::GetCanvasPicture(offscreenCanvas);
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // The file size in the header is the whole of the bytes.
    const std::uint32_t declared = bmp[2] | bmp[3] << 8 | bmp[4] << 16 | std::uint32_t(bmp[5]) << 24;
    EXPECT_EQ(declared, bmp.size());

    QImage read;
    ASSERT_TRUE(read.loadFromData(bmp.data(), int(bmp.size()), "BMP"));
    // The picture has the canvas's full size, 500x330, not just the drawn area.
    EXPECT_EQ(read.size(), QSize(500, 330));
    const auto* widget = rt::detail::WidgetAs<rt::detail::CanvasWidget>(offscreenCanvas);
    ASSERT_NE(widget, nullptr);
    // Both sides are converted to one format so that only pixel values are compared.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), widget->image.convertToFormat(QImage::Format_RGB32));
}

TEST_F(CanvasTest, TextNearTheEdgeIsCutAtTheCanvasAndDrawsNothingOutsideIt)
{
    const rt::UnitRef visible = window.Unit("画板1");
    QWidget* top = rt::detail::WidgetOf(window.window);
    QWidget* canvasWidget = rt::detail::WidgetOf(visible);
    ASSERT_TRUE(top && canvasWidget);
    // Captured before any drawing so the later difference shows only what the writes changed.
    const QImage before = top->grab().toImage().convertToFormat(QImage::Format_RGB32);

    rt::SetFontName(visible, "宋体");
    rt::SetFontSize(visible, 10);
    rt::SetFontBold(visible, true);
    rt::SetTextColor(visible, kTextGrey);
    const char* longText = "Odrin Vellumo 糨糊证 Odrin Vellumo 糨糊证";
    // Each write starts past or across one edge, and each edge is then checked below.
    rt::WriteTextAt(visible, 480, 100, longText);  // past the right edge
    rt::WriteTextAt(visible, 200, 322, longText);  // past the bottom edge
    rt::WriteTextAt(visible, -30, 10, longText);   // before the left edge
    rt::WriteTextAt(visible, 100, -6, longText);   // above the top edge

    const QImage canvas = CanvasImage(visible);
    // The text reaches every edge it crosses.
    EXPECT_FALSE(pixels::BoundsOfColor(canvas, kTextGrey, QRect(499, 100, 1, 14)).isEmpty());
    EXPECT_FALSE(pixels::BoundsOfColor(canvas, kTextGrey, QRect(200, 329, 200, 1)).isEmpty());
    EXPECT_FALSE(pixels::BoundsOfColor(canvas, kTextGrey, QRect(0, 10, 1, 14)).isEmpty());
    EXPECT_FALSE(pixels::BoundsOfColor(canvas, kTextGrey, QRect(100, 0, 200, 1)).isEmpty());

    // In the window, only the canvas's own area changed.
    const QImage after = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(before.size(), after.size());
    const QRect changed = pixels::DifferenceBounds(before, after);
    ASSERT_FALSE(changed.isEmpty());
    // grab() returns device pixels, so the canvas's place and size are scaled by the ratio. At
    // ratio 2, a 500x330 canvas covers 1000x660.
    const qreal ratio = top->devicePixelRatioF();
    const QRect canvasArea(canvasWidget->mapTo(top, QPoint(0, 0)) * ratio, canvasWidget->size() * ratio);
    EXPECT_TRUE(canvasArea.contains(changed))
        << "changed " << changed.x() << ',' << changed.y() << ' ' << changed.width() << 'x' << changed.height();
}

}  // namespace
