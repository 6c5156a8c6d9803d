// Each drawing layout as a user sees it on the canvas: where its fields,
// photo and frame land, for every template of the layout.

#include "canvas.h"
#include "canvas_globals.h"
#include "certificate_scene.h"
#include "pictures.h"
#include "pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using pixels::Rgb;
using scene::ChangedPixels;

// Runs every LayoutTest test once for each LayoutCase from Layouts(). Each case lists a layout's
// templates, photo box, frame edges, number text and field places. The fixture renders the scene
// for one template with given Inputs. It then compares the image against the pixels that
// TextPixels gives for each field's expected text at its Place. FieldPixels and Outside turn those
// places into sets of allowed pixels, so a test can check that a changed input alters only its own
// fields. CheckPhotoAndFrame sorts every pixel into the frame outline, the box, the gap inside the
// frame, or elsewhere.
enum class F { Name, Sex, Age, Number, Office, Year, Month, Day };

// One field's text anchored at x,y. A layout may list the same field twice, as most do for Name,
// and every listed place is checked.
struct Place {
    F field;
    int x, y;
};

// frameRight and frameBottom are exclusive, since OnFrame needs x < frameRight and draws the right
// edge at frameRight - 1. Miscellany's frame therefore covers columns 388 to 459, the same columns
// as its box: left 388 plus width 72.
struct LayoutCase {
    const char* name;
    std::vector<std::pair<int, int>> templates;  // the first one stands for the layout
    QRect box;                                   // left, top, width, height
    int frameLeft, frameTop, frameRight, frameBottom;
    const char* number;  // nullptr: the layout writes none
    std::vector<Place> places;
};

// Lets gtest print a failing parameter by its layout name instead of dumping the struct's bytes.
void PrintTo(const LayoutCase& l, std::ostream* os) { *os << l.name; }

// Pairs one category with each index in the given order, so Range(1, {0, 2}) gives (1,0) then
// (1,2).
std::vector<std::pair<int, int>> Range(int category, std::initializer_list<int> indexes)
{
    std::vector<std::pair<int, int>> r;
    for (int t : indexes) r.emplace_back(category, t);
    return r;
}

// Joins categories 2 to 8 in order, so (2,0) comes first and is the template the single-template
// tests render. (7,5), (8,0), (8,3) and (8,4) are left out because Graduation, Agent, RedMember
// and GreenMember own them.
std::vector<std::pair<int, int>> CommonTemplates()
{
    std::vector<std::pair<int, int>> r = Range(2, {0, 1, 2, 3, 4, 5});
    for (auto part : {Range(3, {1, 2, 3, 5}), Range(4, {0, 1, 2, 3, 4, 5}), Range(5, {0, 1, 2, 3, 4, 5}),
                      Range(6, {0, 1, 2, 3, 4, 5}), Range(7, {0, 1, 2, 3, 4}), Range(8, {1, 2})})
        r.insert(r.end(), part.begin(), part.end());
    return r;
}

// Categories 11 and 12 with indexes 0 to 5 each, twelve templates in all.
std::vector<std::pair<int, int>> ZodiacTemplates()
{
    std::vector<std::pair<int, int>> r = Range(11, {0, 1, 2, 3, 4, 5});
    auto more = Range(12, {0, 1, 2, 3, 4, 5});
    r.insert(r.end(), more.begin(), more.end());
    return r;
}

// Places of the fields' top-left corners; every day stands 35 px right of
// its month, the martial sects' 100 px.
const std::vector<LayoutCase>& Layouts()
{
    // clang-format off
    static const std::vector<LayoutCase> layouts = {
        {"Miscellany", Range(0, {0, 1, 2, 3, 4, 5}), {388, 36, 72, 84}, 388, 36, 460, 120, "10254",
         {{F::Name, 310, 49}, {F::Name, 338, 137}, {F::Sex, 310, 68}, {F::Age, 310, 86}, {F::Number, 395, 260},
          {F::Year, 360, 247}, {F::Month, 395, 247}, {F::Day, 430, 247}}},
        {"Girl", Range(1, {0, 1, 2, 4, 5}), {388, 36, 72, 84}, 388, 36, 460, 120, "10254",
         {{F::Name, 310, 49}, {F::Name, 338, 137}, {F::Sex, 310, 68}, {F::Age, 310, 86}, {F::Number, 405, 275},
          {F::Year, 370, 260}, {F::Month, 405, 260}, {F::Day, 440, 260}}},
        {"Degree", Range(10, {0, 1, 2, 3, 4, 5}), {388, 36, 72, 84}, 388, 36, 460, 120, "10254",
         {{F::Name, 310, 40}, {F::Name, 345, 135}, {F::Sex, 310, 57}, {F::Age, 310, 75}, {F::Number, 405, 278},
          {F::Year, 370, 263}, {F::Month, 405, 263}, {F::Day, 440, 263}}},
        {"Common", CommonTemplates(), {388, 36, 72, 84}, 388, 36, 460, 120, "10254",
         {{F::Name, 310, 49}, {F::Name, 338, 137}, {F::Sex, 310, 68}, {F::Age, 310, 86}, {F::Number, 405, 278},
          {F::Year, 370, 263}, {F::Month, 405, 263}, {F::Day, 440, 263}}},
        {"Graduation", {{7, 5}}, {73, 127, 72, 84}, 72, 125, 145, 211, "10254",
         {{F::Name, 282, 49}, {F::Number, 100, 263}, {F::Office, 40, 238}, {F::Year, 300, 263},
          {F::Month, 338, 263}, {F::Day, 373, 263}}},
        {"Agent", {{8, 0}}, {39, 142, 72, 84}, 39, 142, 111, 226, nullptr,
         {{F::Name, 170, 149}, {F::Sex, 170, 168}, {F::Age, 170, 186}}},
        {"RedMember", {{8, 3}}, {388, 38, 72, 84}, 388, 38, 460, 122, "125444",
         {{F::Name, 312, 45}, {F::Sex, 312, 66}, {F::Age, 312, 86}, {F::Number, 312, 106}, {F::Year, 370, 272},
          {F::Month, 405, 272}, {F::Day, 440, 272}}},
        {"GreenMember", {{8, 4}}, {406, 38, 72, 84}, 406, 38, 480, 122, "125444",
         {{F::Name, 312, 32}, {F::Sex, 312, 66}, {F::Age, 312, 99}, {F::Number, 312, 125}, {F::Year, 395, 288},
          {F::Month, 430, 288}, {F::Day, 465, 288}}},
        {"MartialSect", Range(9, {0, 1, 2, 3, 4, 5}), {284, 36, 72, 84}, 284, 36, 356, 120, "10254",
         {{F::Name, 410, 38}, {F::Name, 310, 144}, {F::Sex, 410, 68}, {F::Age, 410, 96}, {F::Number, 350, 295},
          {F::Year, 350, 270}, {F::Month, 385, 270}, {F::Day, 485, 270}}},
        {"Zodiac", ZodiacTemplates(), {396, 29, 73, 85}, 396, 29, 470, 114, "10254",
         {{F::Name, 330, 37}, {F::Name, 335, 126}, {F::Sex, 330, 68}, {F::Age, 330, 95}, {F::Number, 360, 288},
          {F::Year, 350, 265}, {F::Month, 385, 265}, {F::Day, 420, 265}}},
    };
    // clang-format on
    return layouts;
}

// Defaults that every render uses unless a test overrides a member with a designated initializer.
// Value reads the same struct, so the expected text follows whatever was set.
struct Inputs {
    std::string name = "Odrin";
    std::string age = "27";
    int sex = 0;  // -1: no current item
    // SetDate renders these, and Value turns them into text with std::to_string, so month 8 is
    // expected as "8" with no leading zero.
    int year = 2026, month = 12, day = 25;
};

// Indexed by Inputs::sex in Value and in the sex test, so sex must be 0 to 2 or negative.
const char* const kSexItems[] = {"男", "女", "保密"};

// kPhotoColour marks the photo for CheckPhotoAndFrame. The other colour lets a photo swap show up
// as changed pixels.
constexpr std::uint32_t kPhotoColour = 0x1e90ff;
constexpr std::uint32_t kOtherPhotoColour = 0xc04080;

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    // gtest builds a new fixture for each test and parameter, so what Choose or SetPhotoPath
    // leaves set does not carry into another test.
    scene::CertificateScene scene;
    // Declared after scene, so it is made from an already constructed scene. Its 30 by 50 source
    // is smaller than every box in Layouts.
    std::string photo = scene.SolidPhoto("photo.bmp", 30, 50, kPhotoColour);

    // Chooses the template before any input, then renders. A negative sex unselects the combo box
    // instead of picking an item, which is how the sex place is left blank.
    QImage Render(std::pair<int, int> templ, const Inputs& in = {})
    {
        scene.Choose(templ.first, templ.second);
        scene.SetName(in.name);
        scene.SetAge(in.age);
        if (in.sex < 0) scene.Unselect("组合框1");
        else scene.PickSex(in.sex);
        scene.SetDate(in.year, in.month, in.day);
        return scene.Render();
    }
    // Renders the layout's first template, the one that stands for it.
    QImage Render(const Inputs& in = {}) { return Render(GetParam().templates.front(), in); }

    // The text expected at a field's places. Sex gives an empty string when sex is negative.
    // Number is read from the case, and only cases with a non-null number list a Number place.
    std::string Value(F field, const Inputs& in) const
    {
        switch (field) {
        case F::Name:
            return in.name;
        case F::Age:
            return in.age;
        case F::Sex:
            return in.sex < 0 ? std::string() : kSexItems[in.sex];
        case F::Number:
            return GetParam().number;
        case F::Office:
            return "Lorvane教育办事处";
        case F::Year:
            return std::to_string(in.year);
        case F::Month:
            return std::to_string(in.month);
        case F::Day:
            return std::to_string(in.day);
        }
        // Reached only if field holds a value outside the enum.
        return {};
    }

    // The pixels of the given fields' texts at their places.
    std::set<std::pair<int, int>> FieldPixels(std::initializer_list<F> fields, const Inputs& in)
    {
        std::set<std::pair<int, int>> out;
        // Every place of a chosen field adds its pixels, so Name, listed twice in most layouts,
        // contributes both of its lines.
        for (const Place& p : GetParam().places)
            if (std::find(fields.begin(), fields.end(), p.field) != fields.end())
                for (const QPoint& q : scene.TextPixels(Value(p.field, in), {p.x, p.y})) out.emplace(q.x(), q.y());
        return out;
    }

    // Pixels of every field's text that are not in the text colour.
    int FieldFaults(const QImage& image, const Inputs& in, std::string* first)
    {
        int faults = 0;
        // faults++ == 0 is true only for the first bad pixel. first therefore names the earliest
        // fault while the count goes on, and a null first records nothing.
        for (const Place& p : GetParam().places)
            for (const QPoint& q : scene.TextPixels(Value(p.field, in), {p.x, p.y}))
                if (Rgb(image, q.x(), q.y()) != 0x606060 && faults++ == 0 && first)
                    *first = "field at " + std::to_string(p.x) + "," + std::to_string(p.y) + ": pixel " +
                             std::to_string(q.x()) + "," + std::to_string(q.y());
        return faults;
    }

    // True only on the one-pixel outline: inside the bounds and on the first or last column or
    // row. For Miscellany that is columns 388 and 459 and rows 36 and 119.
    bool OnFrame(int x, int y) const
    {
        const LayoutCase& l = GetParam();
        const bool within = x >= l.frameLeft && x < l.frameRight && y >= l.frameTop && y < l.frameBottom;
        return within && (x == l.frameLeft || x == l.frameRight - 1 || y == l.frameTop || y == l.frameBottom - 1);
    }

    // Box pixels not in the photo's colour (the frame lies over the box's
    // edge where the two meet), frame pixels not in the pen colour, light
    // pixels between the photo and a frame that stands off it, and photo
    // pixels outside the box.
    struct PhotoFaults {
        int box = 0, frame = 0, lightGap = 0, outside = 0;
    };
    PhotoFaults CheckPhotoAndFrame(const QImage& image, std::uint32_t colour)
    {
        const LayoutCase& l = GetParam();
        // The pen is read from the global offscreenCanvas when the check runs, and frame pixels
        // must equal it.
        const std::uint32_t pen = rt::GetPenColor(offscreenCanvas);
        // A QRect built from two points includes both, so this spans frameLeft+1 to frameRight-2.
        // For Graduation that is columns 73 to 143 and rows 126 to 209. Its box starts at row 127,
        // so row 126 is where lightGap finds light pixels.
        const QRect insideFrame(QPoint(l.frameLeft + 1, l.frameTop + 1), QPoint(l.frameRight - 2, l.frameBottom - 2));
        PhotoFaults f;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const std::uint32_t rgb = Rgb(image, x, y);
                // Each pixel falls into one group, tested in order: frame, box, gap inside the
                // frame, then outside. A frame pixel inside the box is therefore judged only
                // against the pen.
                if (OnFrame(x, y)) f.frame += rgb != pen;
                else if (l.box.contains(x, y)) f.box += rgb != colour;
                else if (insideFrame.contains(x, y)) f.lightGap += qGray(image.pixel(x, y)) > 64;
                else f.outside += rgb == colour;
            }
        return f;
    }

    // Changed pixels that lie outside the allowed set.
    static int Outside(const std::vector<QPoint>& changed, const std::set<std::pair<int, int>>& allowed)
    {
        // Zero means every changed pixel lies on allowed text. It says nothing about allowed
        // pixels that stayed the same.
        int n = 0;
        for (const QPoint& p : changed) n += !allowed.count({p.x(), p.y()});
        return n;
    }

    // Agent lists no Month or Number place, so its date and number tests skip.
    bool Writes(F field) const
    {
        for (const Place& p : GetParam().places)
            if (p.field == field) return true;
        return false;
    }
};

// Renders twice so the places can be seen to stay fixed while the texts change length, such as
// year 2031 with the one-digit month 1 and day 9.
TEST_P(LayoutTest, EveryFieldBeginsAtItsPlaceInTheTextColour)
{
    scene.SetPhotoPath(photo);
    const Inputs in;
    const QImage image = Render(in);
    std::string first;
    // first carries the position of the earliest bad pixel into the failure message.
    EXPECT_EQ(FieldFaults(image, in, &first), 0) << first;

    // Blanks typed before a text are written too and move it to the right.
    const Inputs longer{.name = "  Odrin Vellumo", .age = " 1027", .sex = 2, .year = 2031, .month = 1, .day = 9};
    EXPECT_EQ(FieldFaults(Render(longer), longer, &first), 0) << first;
}

TEST_P(LayoutTest, InputsChangeOnlyTheirOwnPlaces)
{
    scene.SetPhotoPath(photo);
    const Inputs full;
    const QImage image = Render(full);

    // Clearing name and age and unselecting sex must change pixels exactly when the layout writes
    // one of those fields. The changes must fall only within those fields' text at their full
    // values.
    const Inputs empty{.name = "", .age = "", .sex = -1};
    const std::vector<QPoint> texts = ChangedPixels(image, Render(empty));
    EXPECT_EQ(texts.empty(), !Writes(F::Name) && !Writes(F::Sex) && !Writes(F::Age));
    EXPECT_EQ(Outside(texts, FieldPixels({F::Name, F::Sex, F::Age}, full)), 0);

    const Inputs otherDay{.year = 1999, .month = 8, .day = 8};
    const std::vector<QPoint> date = ChangedPixels(image, Render(otherDay));
    EXPECT_EQ(date.empty(), !Writes(F::Year)) << "the date shows where the layout writes it, nowhere else";
    // A pixel may change wherever either the old or the new date was written, so both text sets
    // are merged before the check.
    std::set<std::pair<int, int>> datePixels = FieldPixels({F::Year, F::Month, F::Day}, full);
    datePixels.merge(FieldPixels({F::Year, F::Month, F::Day}, otherDay));
    EXPECT_EQ(Outside(date, datePixels), 0);

    // A photo of another size and colour replaces the first. Its changes must stay inside the box
    // and off the frame outline, which is drawn over the photo.
    scene.SetPhotoPath(scene.SolidPhoto("other.bmp", 90, 20, kOtherPhotoColour));
    const std::vector<QPoint> photoChange = ChangedPixels(image, Render(full));
    EXPECT_FALSE(photoChange.empty());
    for (const QPoint& p : photoChange) {
        // ASSERT stops at the first stray pixel instead of reporting each one.
        ASSERT_TRUE(GetParam().box.contains(p)) << "photo change at " << p.x() << ',' << p.y();
        ASSERT_FALSE(OnFrame(p.x(), p.y())) << "the frame lies over the photo";
    }
}

// Each source size must cover the whole box and show nowhere else. The sizes are 30x50, smaller
// than the box; 300x120, larger and wider; and 72x84, the box of most layouts.
TEST_P(LayoutTest, PhotoFillsExactlyTheBoxUnderTheFrame)
{
    // Sources smaller, larger and of other proportions than the box.
    const struct {
        int width, height;
    } sizes[] = {{30, 50}, {300, 120}, {72, 84}};
    for (auto s : sizes) {
        SCOPED_TRACE(::testing::Message() << s.width << 'x' << s.height);
        scene.SetPhotoPath(scene.SolidPhoto("sized.bmp", s.width, s.height, kPhotoColour));
        const PhotoFaults f = CheckPhotoAndFrame(Render(), kPhotoColour);
        EXPECT_EQ(f.box, 0);
        EXPECT_EQ(f.frame, 0);
        EXPECT_EQ(f.lightGap, 0) << "no light line between the photo and its frame";
        EXPECT_EQ(f.outside, 0);
    }
}

TEST_P(LayoutTest, SwitchingAmongItsTemplatesChangesOnlyTheBackground)
{
    // Graduation, Agent, RedMember and GreenMember each have one template and skip here.
    if (GetParam().templates.size() < 2) GTEST_SKIP() << "one template only";
    scene.SetPhotoPath(photo);
    const Inputs in;
    QImage previous;
    for (auto templ : GetParam().templates) {
        SCOPED_TRACE(::testing::Message() << templ.first << '.' << templ.second);
        const QImage image = Render(templ, in);
        std::string first;
        EXPECT_EQ(FieldFaults(image, in, &first), 0) << first;
        const PhotoFaults f = CheckPhotoAndFrame(image, kPhotoColour);
        EXPECT_EQ(f.box + f.frame + f.lightGap, 0);
        if (!previous.isNull()) {
            // Each image is compared with the one rendered just before it in the list.
            EXPECT_TRUE(image != previous) << "each template has a background of its own";
        }
        previous = image;
    }
}

TEST_P(LayoutTest, LongNameIsCutAtTheCanvasEdge)
{
    scene.SetPhotoPath(photo);
    Inputs in;
    // Eight repeats make a name well over a hundred characters, far wider than the canvas.
    for (int i = 0; i < 8; ++i) in.name += " Vellumo 糨糊证";
    const QImage image = Render(in);
    EXPECT_EQ(scene.Visible(), image);
    std::string first;
    EXPECT_EQ(FieldFaults(image, in, &first), 0) << first;
    // The name runs to the right edge on its first line.
    const Place name = *std::find_if(GetParam().places.begin(), GetParam().places.end(),
                                     [](const Place& p) { return p.field == F::Name; });
    // Looks for the text colour in columns 495 to 499, on 14 rows from the first Name place's y.
    // For Miscellany those rows start at 49.
    EXPECT_FALSE(pixels::BoundsOfColor(image, 0x606060, QRect(495, name.y, 5, 14)).isEmpty());
}

TEST_P(LayoutTest, TwoDigitMonthAndDayStandApart)
{
    if (!Writes(F::Month)) GTEST_SKIP() << "writes no date";
    // Changing month 12 to 8, or day 28 to 8, shortens one field from two digits to one. Each
    // DifferenceBounds therefore outlines just that field.
    const QImage image = Render({.year = 2026, .month = 12, .day = 28});
    // What changes with the month alone, and with the day alone.
    const QRect month = pixels::DifferenceBounds(image, Render({.year = 2026, .month = 8, .day = 28}));
    const QRect day = pixels::DifferenceBounds(image, Render({.year = 2026, .month = 12, .day = 8}));
    ASSERT_FALSE(month.isEmpty());
    ASSERT_FALSE(day.isEmpty());
    // Needs at least one untouched column between the month and the day. In Common the month is at
    // x 405 and the day at 440, which leaves 35 px for the month's two digits.
    EXPECT_LT(month.right() + 1, day.left()) << "month ends at " << month.right() << ", day begins at " << day.left();
    EXPECT_LE(std::abs(month.top() - day.top()), 1) << "one line";
    EXPECT_LT(day.right(), image.width() - 1) << "the day is written whole, clear of the canvas edge";
}

TEST_P(LayoutTest, NumberIsWrittenAloneAtItsPlace)
{
    if (!GetParam().number) GTEST_SKIP() << "writes no number";
    scene.SetPhotoPath(photo);
    const QImage image = Render();
    const Place place = *std::find_if(GetParam().places.begin(), GetParam().places.end(),
                                      [](const Place& p) { return p.field == F::Number; });
    QRect expected;
    // Joining one-pixel rects gives the exact bounds of the number's glyphs.
    for (const QPoint& p : scene.TextPixels(GetParam().number, {place.x, place.y})) expected |= QRect(p, p);
    ASSERT_FALSE(expected.isEmpty());
    // The text colour on the number's line, a few digits' width either side.
    const QRect line(place.x - 20, place.y - 1, expected.width() + 40, 15);
    EXPECT_EQ(pixels::BoundsOfColor(image, 0x606060, line), expected);
}

TEST_P(LayoutTest, SexPlaceStaysEmptyWithoutACurrentItem)
{
    if (!Writes(F::Sex)) GTEST_SKIP() << "writes no sex";
    scene.SetPhotoPath(photo);
    const QImage none = Render({.sex = -1});
    for (int sex = 0; sex < 3; ++sex) {
        SCOPED_TRACE(kSexItems[sex]);
        const Inputs in{.sex = sex};
        const QImage image = Render(in);
        const std::set<std::pair<int, int>> text = FieldPixels({F::Sex}, in);
        const std::vector<QPoint> changed = ChangedPixels(image, none);
        EXPECT_EQ(Outside(changed, text), 0);
        // Without a current item none of the item's text is there.
        EXPECT_GE(changed.size() * 10, text.size() * 9);
    }
}

// Names each instance after its layout, such as
// DrawingLayouts/LayoutTest.InputsChangeOnlyTheirOwnPlaces/Girl. gtest needs these names to be
// unique.
INSTANTIATE_TEST_SUITE_P(DrawingLayouts, LayoutTest, ::testing::ValuesIn(Layouts()),
                         [](const ::testing::TestParamInfo<LayoutCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
