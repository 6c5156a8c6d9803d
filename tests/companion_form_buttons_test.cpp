// The companion forms' confirm, clear and browse buttons: each shows a fresh
// drawing of the form's contents, its photos or the blank certificate.

#include "canvas.h"
#include "canvas_globals.h"
#include "certificate_templates.h"
#include "combo_box_items.h"
#include "companion_forms_fixture.h"
#include "companion_places.h"
#include "framed_photo.h"
#include "input_handlers.h"
#include "pictures.h"
#include "pixels.h"
#include "service_doubles.h"
#include "template_catalogue.h"
#include "text.h"
#include "unit_properties.h"
#include "unit_registry.h"
#include "user_actions.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testsupport;

// --- The confirm and clear buttons ---

TEST_P(CompanionFormsTest, EveryConfirmAndClearShowsAFreshDrawingOfTheFormsContents)
{
    // Type writes text into one of the form's write places, and Photo types a file path into a
    // photo path box. Confirm clicks 按钮1 and Clear clicks 按钮2.
    enum class Act { Type, Photo, Confirm, Clear };
    struct Step {
        Act act;
        std::size_t which = 0;  // Type: the form's text write; Photo: the partner photo
        const char* text = "";
    };
    // Longer texts replaced by shorter ones, photos chosen before and after a
    // 清空, presses twice in a row.
    // clang-format off
    const Step steps[] = {
        {Act::Type, 0, "李小龙"}, {Act::Confirm},
        {Act::Type, 1, "第二回合"}, {Act::Photo, 0}, {Act::Confirm},
        {Act::Type, 0, "小"}, {Act::Type, 3, "改"}, {Act::Confirm}, {Act::Confirm},
        {Act::Clear},
        {Act::Type, 2, "新"}, {Act::Photo, 1}, {Act::Confirm},
        {Act::Clear}, {Act::Clear},
    };
    // clang-format on
    const std::string photoFiles[] = {WritePicture("man.bmp", 40, 30, 0x2080c0),
                                      WritePicture("woman.bmp", 9, 90, 0xc06020)};
    PickCompanionTemplate();
    ASSERT_TRUE(Form());
    // Tracks whether the certificate should show partner photos after the last press. 按钮1 sets it
    // from HasPhotos, and 按钮2 resets it to false.
    bool photos = false;
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(++n);
        // Each step is compared against the drawing from just before it.
        const QImage before = Drawn();
        switch (step.act) {
        case Act::Type:
            rt::TypeText(FormUnit(GetParam().places->writes[step.which].unit), step.text);
            break;
        case Act::Photo:
            // Forms without photo places skip their Photo steps. The trace counter still advances,
            // but nothing is checked.
            if (!HasPhotos()) continue;
            rt::TypeText(FormUnit(GetParam().places->photos[step.which].pathUnit), photoFiles[step.which]);
            break;
        case Act::Confirm:
            rt::ClickUnit(FormUnit("按钮1"));
            photos = HasPhotos();
            break;
        case Act::Clear:
            rt::ClickUnit(FormUnit("按钮2"));
            photos = false;
            break;
        }
        if (step.act == Act::Type || step.act == Act::Photo) {
            // DifferenceBounds returns an empty QRect only when the two images match, so an edit
            // must leave every pixel as it was.
            EXPECT_EQ(pixels::DifferenceBounds(Drawn(), before), QRect()) << "an edit alone waits for 确定";
            continue;
        }
        // Built from the form's current fields, so after 按钮2 it reflects the emptied fields and no
        // photos.
        const QImage expected = ExpectedCertificate(FormContents(), photos);
        EXPECT_EQ(pixels::DifferenceBounds(Drawn(), expected), QRect()) << "what a save writes";
        EXPECT_EQ(pixels::DifferenceBounds(Shown(), expected), QRect()) << "what the user sees";
        // Each press leaves the main window's edit boxes disabled.
        ExpectBoxesDisabled(true);
    }
}

TEST_P(PartnerFormsTest, ConfirmDrawsBothPhotosFillingTheirBoxes)
{
    // Three photo shapes are used: 35×41, a wide 300×20 and a tall 9×400. The wide and tall paths
    // are wrapped in blanks.
    struct PhotoFiles {
        const char* label;
        int width, height;   // any size and proportions fill the box
        const char* around;  // blanks around the path, trimmed away
    };
    // Each partner photo is a different solid colour, so BoundsOfColor can find it on the
    // certificate.
    constexpr std::uint32_t kColors[2] = {0x2080c0, 0xc06020};
    for (const PhotoFiles& f :
         {PhotoFiles{"smaller", 35, 41, ""}, PhotoFiles{"wide", 300, 20, "  "}, PhotoFiles{"tall", 9, 400, " "}}) {
        SCOPED_TRACE(f.label);
        PickCompanionTemplate();
        ASSERT_TRUE(Form());
        const auto& photos = GetParam().places->photos;
        for (std::size_t i = 0; i < photos.size(); ++i) {
            const std::string path = WritePicture(std::string(f.label) + std::to_string(i) + ".bmp", f.width, f.height,
                                                  kColors[i]);
            rt::TypeText(FormUnit(photos[i].pathUnit), f.around + path + f.around);
        }
        rt::ClickUnit(FormUnit("按钮1"));

        const QImage shown = Shown();
        const std::uint32_t pen = rt::GetPenColor(offscreenCanvas);
        for (std::size_t i = 0; i < photos.size(); ++i) {
            const CompanionPhotoPlace& p = photos[i];
            // The colour's bounding box must equal the box interior, and the loop then counts
            // every interior pixel of another colour. Together these show that the photo fills the
            // interior exactly, whatever its proportions.
            EXPECT_EQ(pixels::BoundsOfColor(shown, kColors[i]), PhotoInterior(p)) << p.pathUnit;
            const QRect interior = PhotoInterior(p);
            int otherColor = 0;
            for (int y = interior.top(); y <= interior.bottom(); ++y)
                for (int x = interior.left(); x <= interior.right(); ++x)
                    otherColor += pixels::Rgb(shown, x, y) != kColors[i];
            EXPECT_EQ(otherColor, 0) << p.pathUnit;
            // The frame, an outline on the box's edge.
            for (auto [x, y] : {std::pair{p.frameLeft, p.top + p.height / 2}, std::pair{p.frameRight - 1, p.top + 10},
                                std::pair{p.left + 10, p.frameTop}, std::pair{p.left + 10, p.frameBottom - 1}})
                EXPECT_EQ(pixels::Rgb(shown, x, y), pen) << p.pathUnit << " frame at " << x << "," << y;
        }
        // After drawing, the canvas brush type is 0 and the shown image is the drawn one.
        EXPECT_EQ(rt::GetBrushType(offscreenCanvas), 0);
        EXPECT_EQ(pixels::DifferenceBounds(shown, Drawn()), QRect());
    }
}

TEST_P(PartnerFormsTest, ConfirmWithoutPhotosDrawsTheDefaultPhotoInBothBoxes)
{
    // Without a default photo file, the comparison below would have nothing to match.
    ASSERT_FALSE(DefaultPhoto().empty());
    PickCompanionTemplate();
    ASSERT_TRUE(Form());
    // One path names a missing file, the other is blank: both show the default photo.
    rt::TypeText(FormUnit(GetParam().places->photos[0].pathUnit), dir.filePath("missing.bmp").toStdString());
    rt::TypeText(FormUnit(GetParam().places->photos[1].pathUnit), "   ");
    rt::ClickUnit(FormUnit("按钮1"));

    const QImage shown = Shown();
    for (const CompanionPhotoPlace& p : GetParam().places->photos) {
        // Builds the reference by drawing the default photo into the scratch canvas at the same
        // rectangle. Only the interior is compared, so the frame does not count.
        rt::ClearCanvas(scratch);
        const rt::PictureHandle photo = rt::LoadPicture(DefaultPhoto());
        rt::DrawPicture(scratch, photo, p.left, p.top, p.width, p.height);
        rt::UnloadPicture(photo);
        const QRect interior = PhotoInterior(p);
        EXPECT_EQ(pixels::DifferenceBounds(shown.copy(interior), pixels::CanvasImage(scratch).copy(interior)), QRect())
            << p.pathUnit;
    }
}

TEST_P(PartnerFormsTest, BrowseButtonsFillThePhotoPaths)
{
    PickCompanionTemplate();
    ASSERT_TRUE(Form());
    struct Browse {
        std::string_view button;
        std::size_t photo;
    };
    // 按钮3 fills photos[0]'s path box and 按钮4 fills photos[1]'s.
    for (const Browse& b : {Browse{"按钮3", 0}, Browse{"按钮4", 1}}) {
        SCOPED_TRACE(std::string(b.button));
        const std::string_view pathBox = GetParam().places->photos[b.photo].pathUnit;
        const std::string chosen = dir.filePath(QString("photo%1.bmp").arg(b.photo)).toStdString();
        std::vector<rt::FileDialogRequest> asked;
        // Records each dialog request and answers with the chosen path, so the test can check that
        // exactly one open dialog was shown, using kPhotoFilter.
        testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest& r) {
            asked.push_back(r);
            return std::optional<rt::Text>(chosen);
        });
        const QImage before = Shown();
        rt::ClickUnit(FormUnit(b.button));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].dialogType, 0);
        EXPECT_EQ(asked[0].filter, kPhotoFilter);
        EXPECT_EQ(rt::GetContent(FormUnit(pathBox)), chosen);
        EXPECT_EQ(pixels::DifferenceBounds(Shown(), before), QRect()) << "the photo waits for 确定";

        // A cancelled dialog keeps the path.
        testsupport::AnswerFileDialogs([](const rt::FileDialogRequest&) { return std::optional<rt::Text>(); });
        rt::ClickUnit(FormUnit(b.button));
        EXPECT_EQ(rt::GetContent(FormUnit(pathBox)), chosen);
        // Clears the answer handler, so later code does not reuse this lambda.
        testsupport::AnswerFileDialogs({});
    }
    // The browse buttons write only to the form's path boxes, never to 编辑框1.
    EXPECT_EQ(rt::GetContent(Unit("编辑框1")), "") << "the main window's photo path is not the form's";
}

// --- The clear button ---

TEST_P(CompanionFormsTest, ClearEmptiesTheFieldsAndShowsTheBlankCertificate)
{
    PickCompanionTemplate();
    ASSERT_TRUE(Form());
    const std::string photo = WritePicture("clear-photo.bmp", 10, 10, 0x3366ff);
    // Fills every field, sets every photo path and confirms, so 按钮2 has text and photos to erase.
    for (const auto& [unit, text] : GetParam().initial) rt::TypeText(FormUnit(unit), "填了");
    for (const CompanionPhotoPlace& p : GetParam().places->photos) rt::TypeText(FormUnit(p.pathUnit), photo);
    rt::ClickUnit(FormUnit("按钮1"));

    rt::ClickUnit(FormUnit("按钮2"));

    for (const auto& [unit, text] : GetParam().initial) EXPECT_EQ(rt::GetContent(FormUnit(unit)), "") << unit;
    Contents empty;
    // Every field of the form, each set to "", so the reference shows the background and number
    // only.
    for (const auto& [unit, text] : GetParam().initial) empty[unit] = "";
    const QImage expected = ExpectedCertificate(empty);
    EXPECT_EQ(pixels::DifferenceBounds(Shown(), expected), QRect()) << "background, the number, no old text or photo";
    EXPECT_EQ(pixels::DifferenceBounds(Drawn(), expected), QRect()) << "what a save writes is what is shown";
    // The photo's colour must appear nowhere on the shown certificate.
    EXPECT_TRUE(pixels::BoundsOfColor(Shown(), 0x3366ff).isEmpty());
    ExpectBoxesDisabled(true);
}

// A form's button never draws its fields onto another template's
// certificate. The form's state shows when its template is picked again.
TEST_P(CompanionFormsTest, ConfirmOrClearWhileAnotherTemplateIsShownLeavesThatCertificate)
{
    struct Press {
        const char* button;
        bool photos;  // on the form's certificate afterwards
        bool empties;
    };
    // 按钮1 keeps the form's text and, where the form has them, its photos. 按钮2 empties the text and
    // drops the photos.
    for (const Press& press : {Press{"按钮1", HasPhotos(), false}, Press{"按钮2", false, true}}) {
        SCOPED_TRACE(press.button);
        PickCompanionTemplate();
        ASSERT_TRUE(Form());
        rt::TypeText(FormUnit(GetParam().places->writes.front().unit), "别处");
        // Shows another template, so the form's certificate is no longer on the canvas when its
        // button is pressed.
        PickCategory(0);
        PickTemplate(0);
        const QImage shown = Shown();
        const QImage drawn = Drawn();

        rt::ClickUnit(FormUnit(press.button));

        EXPECT_EQ(pixels::DifferenceBounds(Shown(), shown), QRect());
        EXPECT_EQ(pixels::DifferenceBounds(Drawn(), drawn), QRect());
        // The boxes stay as the other template left them, enabled.
        ExpectBoxesDisabled(false);
        EXPECT_EQ(rt::GetContent(FormUnit(GetParam().places->writes.front().unit)), press.empties ? "" : "别处");

        // Picking the form's template again draws the form's current state, including what the
        // press changed.
        PickCategory(GetParam().category);
        PickTemplate(GetParam().index);
        const QImage expected = ExpectedCertificate(FormContents(), press.photos);
        EXPECT_EQ(pixels::DifferenceBounds(Drawn(), expected), QRect());
        EXPECT_EQ(pixels::DifferenceBounds(Shown(), expected), QRect());
    }
}

// A category pick empties the template list and leaves the form's certificate
// on the canvas: 确定 and 清空 still draw it afresh, pressed with the mouse or
// with Return, and the boxes the pick enabled stay enabled. Once the canvas
// shows something else (an edit after the pick clears it), they leave it.
TEST_P(CompanionFormsTest, ConfirmAndClearAfterACategoryPickRedrawTheShownCertificate)
{
    enum class How { Click, Return };
    struct Press {
        const char* button;
        How how;
        bool photos;  // on the form's certificate afterwards
        bool empties;
    };
    const Press presses[] = {
        {"按钮1", How::Click, HasPhotos(), false},
        {"按钮1", How::Return, HasPhotos(), false},
        {"按钮2", How::Click, false, true},
        {"按钮2", How::Return, false, true},
    };
    // A click goes through ClickUnit. Return is sent as a key press and then a key release
    // straight to the focused button widget, without QTest.
    const auto press = [&](const Press& p) {
        if (p.how == How::Click) return rt::ClickUnit(FormUnit(p.button));
        QWidget* button = rt::detail::WidgetOf(FormUnit(p.button));
        button->setFocus(Qt::TabFocusReason);
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(button, &key);
        }
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(std::string(p.button) + (p.how == How::Click ? " clicked" : " by Return"));
        PickCompanionTemplate();
        ASSERT_TRUE(Form());
        // (category + 1) % kCategoryCount always names a different category and wraps to 0 after
        // the last one.
        PickCategory((GetParam().category + 1) % kCategoryCount);
        ASSERT_EQ(rt::GetCurrentIndex(Unit("组合框2")), -1);
        rt::TypeText(FormUnit(GetParam().places->writes.front().unit), "选后");

        press(p);

        const QImage expected = ExpectedCertificate(FormContents(), p.photos);
        EXPECT_EQ(pixels::DifferenceBounds(Drawn(), expected), QRect()) << "what a save writes";
        EXPECT_EQ(pixels::DifferenceBounds(Shown(), expected), QRect()) << "what the user sees";
        EXPECT_EQ(rt::GetContent(FormUnit(GetParam().places->writes.front().unit)), p.empties ? "" : "选后");
        ExpectBoxesDisabled(false);

        // The typing redraws the category without a template, which is the cleared canvas. Both
        // presses must then leave that canvas unchanged.
        rt::TypeText(Unit("编辑框2"), "清掉");  // renders the category without a template: the cleared canvas
        const QImage cleared = Shown();
        press(p);
        EXPECT_EQ(pixels::DifferenceBounds(Shown(), cleared), QRect());
        EXPECT_EQ(pixels::DifferenceBounds(Drawn(), cleared), QRect());
    }
}

}  // namespace
