// The companion forms of templates 1.3, 3.0 and 3.4 opened by picking their
// template through the main window's lists: once, with their initial fields,
// beside the main window and clear of the forms already open.

#include "built_in_pictures.h"
#include "canvas.h"
#include "certificate_templates.h"
#include "companion_forms_fixture.h"
#include "companion_places.h"
#include "framed_photo.h"
#include "pictures.h"
#include "pixels.h"
#include "service_doubles.h"
#include "template_catalogue.h"
#include "text.h"
#include "unit_properties.h"
#include "unit_registry.h"
#include "user_actions.h"
#include "window_loading.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace testsupport;

// --- Opening the form by picking its template ---

TEST_P(CompanionFormsTest, PickingTheTemplateOpensItsFormOnceWithTheInitialFields)
{
    // PickCompanionTemplate picks the case's category, types a name and an age in the main window,
    // then picks the case's template; the form must open from that last pick alone.
    PickCompanionTemplate();

    // ASSERT stops the test here if no window with the form's name exists, because every later
    // check reads units of that window.
    ASSERT_TRUE(Form());
    // Counts the visible top-level widgets carrying the form's title; exactly 1 shows the pick did
    // not open a second copy.
    EXPECT_EQ(VisibleWindowsTitled(Title()), 1);
    // Only the case's own form may open: every other case's form window must be absent. Cases are
    // told apart by the identity of their places pointer.
    for (const FormCase& other : FormCases())
        if (other.places != GetParam().places) {
            EXPECT_FALSE(rt::FindWindow(other.places->form)) << other.label;
        }

    // Each edit box listed in the case's initial map must hold its listed text, including the
    // boxes whose initial text is empty.
    for (const auto& [unit, text] : GetParam().initial) EXPECT_EQ(rt::GetContent(FormUnit(unit)), text) << unit;
    // The form's two buttons are identified by caption, so a swapped pair fails here.
    EXPECT_EQ(rt::GetCaption(FormUnit("按钮1")), "确定");
    EXPECT_EQ(rt::GetCaption(FormUnit("按钮2")), "清空");

    // ExpectedCertificate is called with photos left false: before any 确定 the certificate carries
    // the cleared canvas, the background and the initial texts, and no partner photos.
    const QImage expected = ExpectedCertificate(GetParam().initial);
    // Drawn reads the hidden offscreen canvas; an empty difference rectangle means every pixel
    // matches the expected picture.
    EXPECT_EQ(pixels::DifferenceBounds(Drawn(), expected), QRect());
    EXPECT_EQ(pixels::DifferenceBounds(Shown(), expected), QRect()) << "the form presents what it drew";

    // After a companion template pick the main window's three edit boxes are disabled, while its
    // lists and buttons stay usable.
    ExpectBoxesDisabled(true);
    ExpectListsAndButtonsEnabled();
    EXPECT_FALSE(rt::GetDisabled(main));
    // A null active modal widget shows the form leaves the main window free to take input.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the form is not modal";
}

TEST_P(CompanionFormsTest, EachTextStandsAtItsPlaceAndNothingElseIsWritten)
{
    PickCompanionTemplate();
    ASSERT_TRUE(Form());

    // Rebuilds the certificate without any text on the scratch canvas: cleared, then the template
    // background drawn at (0, 0).
    rt::ClearCanvas(scratch);
    const rt::PictureHandle background = rt::LoadPicture(BuiltInPicture(Template().background));
    rt::DrawPicture(scratch, background, 0, 0);
    rt::UnloadPicture(background);
    // bare is the reference for every pixel outside the text areas.
    const QImage bare = pixels::CanvasImage(scratch);
    const QImage shown = Shown();

    std::vector<QRect> textAreas;
    for (const CompanionTextPlace& place : GetParam().places->writes) {
        // Each area is recorded for the final outside-difference check as well as searched for
        // text here.
        textAreas.push_back(TextArea(place));
        // Every write shows text in the grey of the text style right at its place.
        const QRect grey = pixels::BoundsOfColor(shown, kTextColor, TextArea(place));
        // An empty bounds rectangle would mean nothing in the text colour was written inside this
        // place's area.
        EXPECT_FALSE(grey.isEmpty()) << place.unit << " at " << place.x << "," << place.y;
        // Only an upper bound is checked: the grey may start at most 2 pixels right of the place's
        // x and 6 below its y. For x = 100, a left edge of 102 passes and 103 fails.
        EXPECT_LE(grey.left() - place.x, 2) << place.unit;
        EXPECT_LE(grey.top() - place.y, 6) << place.unit;
    }
    // The main window's name and age, or anything else, appear nowhere else.
    EXPECT_EQ(DifferenceOutside(shown, bare, textAreas), QRect());
}

TEST_P(CompanionFormsTest, TheBackgroundIsDrawnAtItsOwnSize)
{
    PickCompanionTemplate();
    ASSERT_TRUE(Form());

    // The background bytes are decoded directly with QImage, not through the program's picture
    // loading, so the reference does not depend on the code under test.
    const auto bytes = BuiltInPicture(Template().background);
    const QImage background =
        QImage::fromData(bytes.data(), static_cast<int>(bytes.size())).convertToFormat(QImage::Format_RGB32);
    // Matching the template's declared width and height ties the pixel check below to the size the
    // template itself states.
    ASSERT_EQ(background.size(), QSize(Template().width, Template().height));

    const QImage shown = Shown();
    std::vector<QRect> textAreas;
    for (const CompanionTextPlace& place : GetParam().places->writes) textAreas.push_back(TextArea(place));
    // differing counts every pixel outside the text areas that is neither the background pixel
    // nor, beyond the picture, white.
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            bool inText = false;
            for (const QRect& r : textAreas) inText = inText || r.contains(x, y);
            if (inText) continue;
            // Inside the picture's bounds the background pixel is expected; beyond them the canvas
            // must be white. With a 400 by 300 background, pixel (450, 10) must be 0xffffff.
            const std::uint32_t want = background.rect().contains(x, y) ? pixels::Rgb(background, x, y) : 0xffffff;
            differing += pixels::Rgb(shown, x, y) != want;
        }
    EXPECT_EQ(differing, 0) << "the background from (0, 0) at its own size, the rest of the canvas cleared";
}

TEST_P(CompanionFormsTest, TheFormOpensBesideTheMainWindow)
{
    struct Placement {
        int mainLeft;
        bool right;  // the side the form is expected on
    };
    // The available geometry leaves out screen areas reserved by the system, so a form counted as
    // on screen is really reachable.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    constexpr int kMainWidth = 300;
    // The form's width comes from its definition's first unit, the window itself.
    const int formWidth = GetParam().definition().units.front().width;
    // Both placements need the main window's 300 pixels, the form's width and 8 more; on a smaller
    // screen the test stops instead of failing on placement.
    ASSERT_GE(area.width(), kMainWidth + 8 + formWidth) << "the screen has room for the form on either side";
    // Room at the right; then the main window at the screen's right edge.
    for (const Placement& p : {Placement{area.left(), true}, Placement{area.right() + 1 - kMainWidth, false}}) {
        // Failures are labelled with the main window's left edge, telling the two placements
        // apart.
        SCOPED_TRACE(p.mainLeft);
        // Every open form of every case is closed, looping while one is still found, so each
        // placement opens a fresh form instead of keeping the earlier one's position.
        for (const FormCase& c : FormCases())
            while (const rt::UnitRef form = rt::FindWindow(c.places->form)) rt::CloseWindow(form);
        // The first placement puts the main window at the screen's left edge; the second puts its
        // right edge on the screen's, e.g. for a screen spanning 0 to 1919 its left is 1620.
        rt::SetLeft(main, p.mainLeft);
        rt::SetTop(main, area.top() + 20);
        rt::SetWidth(main, kMainWidth);
        PickCompanionTemplate();
        const rt::UnitRef form = Form();
        ASSERT_TRUE(form);
        // On the right, the form starts at or past the main window's right edge; on the left, the
        // form's right edge is at or before the main window's left edge.
        if (p.right) EXPECT_GE(rt::GetLeft(form), rt::GetLeft(main) + rt::GetWidth(main));
        else EXPECT_LE(rt::GetLeft(form) + rt::GetWidth(form), rt::GetLeft(main));
        // The whole form frame must lie inside the available area.
        EXPECT_TRUE(area.contains(QRect(rt::GetLeft(form), rt::GetTop(form), rt::GetWidth(form), rt::GetHeight(form))));
        // The form's top is aligned with the main window's.
        EXPECT_EQ(rt::GetTop(form), rt::GetTop(main));
    }

    // Where the user moves it, it stays when the certificate is drawn again.
    rt::SetLeft(Form(), 5);
    // With the form moved to (5, 300), a pick in 组合框1 draws the certificate again; the form must
    // not be placed anew.
    rt::SetTop(Form(), 300);
    rt::PickItem(Unit("组合框1"), 1);
    EXPECT_EQ(rt::GetLeft(Form()), 5);
    EXPECT_EQ(rt::GetTop(Form()), 300);
}

// --- Several forms open at once ---

TEST_P(CompanionFormsTest, AnotherFormOpensWhereItCoversNoOpenForm)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The main window starts at the screen's left edge, leaving the rest of the screen for the
    // forms.
    rt::SetLeft(main, area.left());
    rt::SetTop(main, area.top() + 20);
    rt::SetWidth(main, 300);
    PickCompanionTemplate();
    ASSERT_TRUE(Form());
    // Each other case's form is opened by picking its category and template while the case's own
    // form is still open.
    for (const FormCase& other : FormCases()) {
        if (other.places == GetParam().places) continue;
        PickCategory(other.category);
        PickTemplate(other.index);
    }
    std::vector<std::pair<const char*, QRect>> frames;
    // Every case's form must still be open, so opening another form never closes one already
    // shown.
    for (const FormCase& c : FormCases()) {
        const rt::UnitRef form = rt::FindWindow(c.places->form);
        ASSERT_TRUE(form) << c.label;
        frames.emplace_back(c.label,
                            QRect(rt::GetLeft(form), rt::GetTop(form), rt::GetWidth(form), rt::GetHeight(form)));
    }
    // Each frame must be on screen, and each pair must not overlap; j starts at i + 1, so three
    // forms give three pairs, each checked once.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(area.contains(frames[i].second)) << frames[i].first << " on the screen";
        for (std::size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(frames[i].second.intersects(frames[j].second))
                << frames[i].first << " and " << frames[j].first;
    }
}

// Every file's cases of these two suites, for each of their forms.
INSTANTIATE_TEST_SUITE_P(Forms, CompanionFormsTest, ::testing::ValuesIn(FormCases()), CaseName);
// PartnerFormsTest runs only over PartnerCases, so its tests see only the forms that list holds.
INSTANTIATE_TEST_SUITE_P(Forms, PartnerFormsTest, ::testing::ValuesIn(PartnerCases()), CaseName);

}  // namespace
