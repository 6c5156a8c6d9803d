// The real main window's inputs: the focus order, the inputs as created and
// the renders each edit and pick makes.

#include "canvas_globals.h"
#include "combo_box_items.h"
#include "dark_palette.h"
#include "input_handlers.h"
#include "loopback_http_server.h"
#include "main_window.h"
#include "main_window_session.h"
#include "modal_answer.h"
#include "pixels.h"
#include "service_doubles.h"
#include "template_catalogue.h"
#include "unit_properties.h"
#include "user_actions.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace main_units;
using testsupport::MainWindowTest;

TEST_F(MainWindowTest, TabMovesTheFocusThroughTheInputPanelInTableOrder)
{
    // focusWidget reports keyboard focus only inside the active window, so the window is activated
    // before setFocus; otherwise the assertion below would see no focus widget.
    Window()->activateWindow();
    QApplication::setActiveWindow(Window());
    W(kCategoryList)->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), W(kCategoryList));

    const std::string_view expected[] = {kTemplateList, kMakeButton,   kAgeBox,       kSexList,
                                         kNameBox,      kBrowseButton, kPhotoPathBox, kCategoryList};
    // Each press goes to whichever widget holds focus now, so every step starts where the previous
    // one left off, and the eighth press must come back to the category list, closing the cycle.
    for (std::string_view next : expected) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), W(next)) << "expected " << next;
    }
}

TEST_F(MainWindowTest, CreationLeavesTheInputsAsDefinedAndDrawsTemplateZeroZero)
{
    // The photo path and age boxes start empty, the name box holds its default text, and each of
    // the three lists starts on item 0.
    EXPECT_EQ(rt::GetContent(U(kPhotoPathBox)), "");
    EXPECT_EQ(rt::GetContent(U(kNameBox)), "Odrin");
    EXPECT_EQ(rt::GetContent(U(kAgeBox)), "");
    EXPECT_EQ(rt::GetCaption(U(kUpdateHintLabel)), "");
    EXPECT_EQ(rt::GetCaption(U(kTitleLabel)), "Vellumo");
    EXPECT_EQ(rt::GetCaption(window), "Vellumo");
    for (std::string_view list : {kCategoryList, kTemplateList, kSexList})
        EXPECT_EQ(rt::GetCurrentIndex(U(list)), 0) << list;

    // The start page was handed to the command interpreter without waiting.
    ASSERT_EQ(session->commands.size(), 1u);
    // Exactly one command ran at start-up. The session recorded it instead of running it: the
    // start page, passed to the command interpreter.
    EXPECT_EQ(session->commands[0].commandLine, "cmd /c start https://vellumo.test/tc3.htm");
    EXPECT_FALSE(session->commands[0].wait);

    // A hidden copy of the visible canvas holds the certificate, and the visible one shows it.
    ASSERT_TRUE(offscreenCanvas);
    // The hidden canvas is a separate, invisible unit of 500 by 330 pixels, the same size as the
    // canvas area grabbed further down.
    EXPECT_NE(offscreenCanvas, U(kCanvas));
    EXPECT_FALSE(rt::GetVisible(offscreenCanvas));
    EXPECT_EQ(rt::GetWidth(offscreenCanvas), 500);
    EXPECT_EQ(rt::GetHeight(offscreenCanvas), 330);
    const QImage shown = pixels::CanvasImage(U(kCanvas));
    EXPECT_EQ(shown, pixels::CanvasImage(offscreenCanvas));
    EXPECT_FALSE(pixels::BoundsOfColor(shown, 0x606060).isEmpty());  // the fields, in the text colour
    EXPECT_GT(clockReads(), 0);                                      // template 0.0 writes the date

    // What a person sees in the window's canvas area is that picture.
    const QImage grabbed = Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grab is converted to RGB32 like the canvas images. Its 500 by 330 area at 16,125 is
    // where the canvas stands in the fitted window, so the two compare pixel for pixel.
    EXPECT_EQ(grabbed.copy(16, 125, 500, 330), shown);
}

TEST_F(MainWindowTest, EachEditOfThePhotoNameOrAgeBoxRendersOnce)
{
    // One render's clock reads depend on the current template, so they are measured first; a count
    // of zero would make one render and no render look alike.
    const int perRender = ReadsPerRender();
    ASSERT_GT(perRender, 0);
    const struct {
        std::string_view box;
        std::string_view text;
        bool changesPicture;
    } cases[] = {
        {kNameBox, "Maribel", true},
        {kAgeBox, "27", true},
        {kPhotoPathBox, "/no/such/photo.jpg", false},  // the default photo, as before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box));
        const QImage before = pixels::CanvasImage(U(kCanvas));
        const int reads = clockReads();
        // Typing runs the box's edit handler. Two renders would show as twice perRender reads, so
        // the equality below pins the count at one.
        rt::TypeText(U(c.box), c.text);
        EXPECT_EQ(clockReads() - reads, perRender);
        const QImage after = pixels::CanvasImage(U(kCanvas));
        // A path to a missing file leaves the default photo in place, so that case still renders
        // once yet changes no pixel.
        EXPECT_EQ(!pixels::DifferenceBounds(before, after).isEmpty(), c.changesPicture);
        // Each render redraws the hidden canvas too, so both canvases must match afterwards.
        EXPECT_EQ(after, pixels::CanvasImage(offscreenCanvas));
    }
}

TEST_F(MainWindowTest, SexPickAndTemplatePickRenderOnce)
{
    const int perRender = ReadsPerRender();
    // Picking item 1 of the sex list and item 2 of the template list must each cost exactly one
    // render's clock reads.
    for (auto [list, index] : {std::pair{kSexList, 1}, std::pair{kTemplateList, 2}}) {
        const int reads = clockReads();
        rt::PickItem(U(list), index);
        EXPECT_EQ(clockReads() - reads, perRender) << list;
    }
}

TEST_F(MainWindowTest, CategoryPickRefillsTheTemplateListWithoutRendering)
{
    const QImage before = pixels::CanvasImage(U(kCanvas));
    const QImage hiddenBefore = pixels::CanvasImage(offscreenCanvas);
    const int reads = clockReads();
    rt::PickItem(U(kCategoryList), 2);

    // Unchanged clock reads and unchanged pixels on both canvases show that a category pick only
    // refills the template list.
    EXPECT_EQ(clockReads(), reads);
    EXPECT_EQ(pixels::CanvasImage(U(kCanvas)), before);
    EXPECT_EQ(pixels::CanvasImage(offscreenCanvas), hiddenBefore);
    const auto& names = TemplateCatalogue[2].templates;
    ASSERT_EQ(rt::GetItemCount(U(kTemplateList)), static_cast<int>(names.size()));
    for (std::size_t t = 0; t < names.size(); ++t)
        EXPECT_EQ(rt::GetItemText(U(kTemplateList), static_cast<int>(t)), names[t]);
    // The refilled list has no current item, so no template is chosen and nothing is drawn until
    // one is picked.
    EXPECT_EQ(rt::GetCurrentIndex(U(kTemplateList)), -1);
}

TEST_F(MainWindowTest, TemplatePickAfterACompanionTemplateEnablesTheBoxesAndRenders)
{
    // Category 3, template 0 takes its fields from a companion form, so picking it disables the
    // photo, name and age boxes.
    rt::PickItem(U(kCategoryList), 3);
    rt::PickItem(U(kTemplateList), 0);  // the marriage certificate takes its fields from a form
    for (std::string_view box : {kPhotoPathBox, kNameBox, kAgeBox}) ASSERT_TRUE(rt::GetDisabled(U(box))) << box;

    const QImage before = pixels::CanvasImage(U(kCanvas));
    // Picking template 1 of the same category must enable those boxes again and draw a different
    // picture, shown on both canvases.
    rt::PickItem(U(kTemplateList), 1);
    for (std::string_view box : {kPhotoPathBox, kNameBox, kAgeBox}) EXPECT_FALSE(rt::GetDisabled(U(box))) << box;
    const QImage after = pixels::CanvasImage(U(kCanvas));
    EXPECT_FALSE(pixels::DifferenceBounds(before, after).isEmpty());
    EXPECT_EQ(after, pixels::CanvasImage(offscreenCanvas));
}

}  // namespace
