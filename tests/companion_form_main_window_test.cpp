// The main window while a companion form is open: drawing its template
// again, a category pick, and closing the form.

#include "certificate_templates.h"
#include "combo_box_items.h"
#include "companion_forms_fixture.h"
#include "companion_places.h"
#include "input_handlers.h"
#include "pixels.h"
#include "service_doubles.h"
#include "template_catalogue.h"
#include "text.h"
#include "unit_registry.h"
#include "user_actions.h"
#include "window_loading.h"

#include <QApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// --- Drawing the same template again while its form is open ---

TEST_P(CompanionFormsTest, RedrawingTheTemplateKeepsTheOneFormAndItsFieldsThenSavesThem)
{
    // Each Redraw is a main-window action that draws the current template again while its form is
    // open.
    struct Redraw {
        const char* label;
        std::function<void()> run;
    };
    const std::string mainPhoto = WritePicture("main-photo.bmp", 20, 20, 0x00ff00);
    // The three redraws: picking the same template again, picking item 2 of 组合框1, and browsing a
    // main-window photo with 按钮1, the dialog answered with mainPhoto.
    const std::vector<Redraw> redraws{
        {"same template picked again", [&] { PickTemplate(GetParam().index); }},
        {"sex picked", [&] { rt::PickItem(Unit("组合框1"), 2); }},
        {"photo browsed in the main window",
         [&] {
             testsupport::AnswerFileDialogs(
                 [&](const rt::FileDialogRequest&) { return std::optional<rt::Text>(mainPhoto); });
             rt::ClickUnit(Unit("按钮1"));
             testsupport::AnswerFileDialogs({});
         }},
    };
    PickCompanionTemplate();
    const rt::UnitRef form = Form();
    ASSERT_TRUE(form);
    // The confirmed partner photos stay on the certificate: a chosen file and the default photo.
    if (HasPhotos())
        rt::TypeText(FormUnit(GetParam().places->photos[0].pathUnit), WritePicture("man.bmp", 30, 40, 0x2080c0));
    int n = 0;
    for (const Redraw& r : redraws) {
        SCOPED_TRACE(r.label);
        // n is read before the increment below, so the edits go to writes[0], writes[1] and
        // writes[0] in turn.
        const CompanionTextPlace& edited = GetParam().places->writes[static_cast<std::size_t>(n) % 2];
        // Writes 第1次, 第2次 and 第3次 in turn, so each round's expected certificate differs from the
        // last.
        rt::TypeText(FormUnit(edited.unit), "第" + std::to_string(++n) + "次");
        rt::ClickUnit(FormUnit("按钮1"));

        r.run();

        // Form() must return the same handle, and only one window may carry the title. A redraw
        // must not open a second form.
        EXPECT_EQ(Form(), form) << "the same window";
        EXPECT_EQ(VisibleWindowsTitled(Title()), 1);
        const QImage expected = ExpectedCertificate(FormContents(), HasPhotos());
        EXPECT_EQ(pixels::DifferenceBounds(Drawn(), expected), QRect());
        EXPECT_EQ(pixels::DifferenceBounds(Shown(), expected), QRect());
        ExpectBoxesDisabled(true);

        // Saves through the main window's make button and reads the file back, so the comparison
        // covers what a save writes.
        const QImage saved = SaveThroughMakeButton(std::string("saved") + std::to_string(n) + ".bmp");
        ASSERT_FALSE(saved.isNull());
        EXPECT_EQ(pixels::DifferenceBounds(saved, expected), QRect()) << "the saved certificate has the form's fields";
    }
}

// --- The main window while a form is open ---

TEST_P(CompanionFormsTest, ACategoryPickEnablesTheBoxesWhileTheFormStaysOpen)
{
    PickCompanionTemplate();
    const rt::UnitRef form = Form();
    ASSERT_TRUE(form);
    const QImage shown = Shown();

    // The form stays open and the boxes are enabled, but the certificate on the canvas is kept.
    PickCategory(5);

    ExpectBoxesDisabled(false);
    EXPECT_EQ(Form(), form);
    EXPECT_EQ(pixels::DifferenceBounds(Shown(), shown), QRect()) << "a category pick keeps the certificate";
}

TEST_P(CompanionFormsTest, ClosingTheFormChangesNothingElse)
{
    PickCompanionTemplate();
    const rt::UnitRef form = Form();
    ASSERT_TRUE(form);
    rt::TypeText(FormUnit(GetParam().places->writes.front().unit), "关前");
    rt::ClickUnit(FormUnit("按钮1"));
    const QImage shown = Shown();
    const QImage drawn = Drawn();
    std::vector<int> lists;
    // Records each list's current index before closing, to show that closing changes none of them.
    for (std::string_view list : {"组合框1", "组合框2", "组合框3"}) lists.push_back(rt::GetCurrentIndex(Unit(list)));

    rt::CloseWindow(form);
    // Delivers pending deferred deletions and then other events, so Form() no longer finds the
    // closed window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    EXPECT_FALSE(Form());
    EXPECT_EQ(VisibleWindowsTitled(Title()), 0);
    EXPECT_EQ(pixels::DifferenceBounds(Shown(), shown), QRect());
    EXPECT_EQ(pixels::DifferenceBounds(Drawn(), drawn), QRect());
    ExpectBoxesDisabled(true);
    ExpectListsAndButtonsEnabled();
    int i = 0;
    for (std::string_view list : {"组合框1", "组合框2", "组合框3"})
        EXPECT_EQ(rt::GetCurrentIndex(Unit(list)), lists[static_cast<std::size_t>(i++)]) << list;

    // Picking the template again opens a fresh form with the initial fields
    // and without the confirmed photos of the closed one.
    PickTemplate(GetParam().index);
    ASSERT_TRUE(Form());
    // A fresh form has a different handle and starts from the initial fields. The certificate
    // drawn for it shows those fields without the closed form's photos.
    EXPECT_NE(Form(), form);
    EXPECT_EQ(VisibleWindowsTitled(Title()), 1);
    EXPECT_EQ(FormContents(), GetParam().initial);
    EXPECT_EQ(pixels::DifferenceBounds(Shown(), ExpectedCertificate(GetParam().initial)), QRect());
}

}  // namespace
