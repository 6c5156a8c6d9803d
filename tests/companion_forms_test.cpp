// The companion forms of templates 1.3, 3.0 and 3.4 as a user meets them:
// picked through the main window's lists, edited, confirmed, cleared, closed,
// and the certificate saved.

#include "built_in_pictures.h"
#include "canvas.h"
#include "canvas_globals.h"
#include "certificate_templates.h"
#include "companion_forms.h"
#include "companion_places.h"
#include "dialogs.h"
#include "files.h"
#include "framed_photo.h"
#include "input_handlers.h"
#include "pictures.h"
#include "pixels.h"
#include "service_doubles.h"
#include "template_catalogue.h"
#include "template_list.h"
#include "text.h"
#include "unit_registry.h"
#include "user_actions.h"
#include "combo_box_items.h"
#include "unit_events.h"
#include "unit_properties.h"
#include "window_loading.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

using rt::UnitKind;

// Copies the span of names into a vector, giving each combo unit its own item list built from the
// design-time arrays.
std::vector<std::string_view> Items(std::span<const std::string_view> names) { return {names.begin(), names.end()}; }

// A main window with the units and the event wiring of the program's own: the
// category list refills the templates, a template pick enables the boxes and
// is routed to the sex list's render, the name and age boxes to the photo
// path's, and the browse and make buttons.
const rt::WindowDef& WiredMainWindow()
{
    using rt::Event;
    // Built once as a static, so the returned reference stays valid for every test. Only 编辑框1
    // carries a ContentChanged handler here; SetUp redirects the events of 编辑框2 and 编辑框3 to it,
    // and those of 组合框2 to 组合框1. The canvas's white back colour is what the background test
    // expects beyond the picture.
    static const rt::WindowDef def{"MainWindow", {
        {.name = "MainWindow", .kind = UnitKind::Window, .width = 526, .height = 566, .text = "Vellumo"},
        {.name = "组合框3", .kind = UnitKind::ComboBox, .parent = "MainWindow", .left = 64, .top = 58, .width = 192,
         .height = 20, .items = Items(DesignTimeCategoryItems), .events = {{Event::ItemSelected, &OnCategorySelected}}},
        {.name = "组合框2", .kind = UnitKind::ComboBox, .parent = "MainWindow", .left = 296, .top = 59, .width = 200,
         .height = 20, .items = Items(DesignTimeTemplateItems), .events = {{Event::ItemSelected, &OnTemplateSelected}}},
        {.name = "组合框1", .kind = UnitKind::ComboBox, .parent = "MainWindow", .left = 208, .top = 31, .width = 80,
         .height = 20, .items = Items(DesignTimeSexItems), .events = {{Event::ItemSelected, &OnSexSelected}}},
        {.name = "编辑框1", .kind = UnitKind::EditBox, .parent = "MainWindow", .left = 44, .top = 8, .width = 350,
         .height = 20, .events = {{Event::ContentChanged, &OnPhotoPathChanged}}},
        {.name = "编辑框2", .kind = UnitKind::EditBox, .parent = "MainWindow", .left = 44, .top = 31, .width = 120,
         .height = 20},
        {.name = "编辑框3", .kind = UnitKind::EditBox, .parent = "MainWindow", .left = 333, .top = 31, .width = 60,
         .height = 20},
        {.name = "按钮1", .kind = UnitKind::Button, .parent = "MainWindow", .left = 400, .top = 8, .width = 60,
         .height = 20, .text = "浏览", .events = {{Event::Clicked, &OnBrowseClicked}}},
        {.name = "按钮2", .kind = UnitKind::Button, .parent = "MainWindow", .left = 400, .top = 90, .width = 60,
         .height = 24, .text = "制作", .events = {{Event::Clicked, &OnMakeClicked}}},
        {.name = "通用对话框1", .kind = UnitKind::CommonDialog, .parent = "MainWindow"},
        {.name = "画板1", .kind = UnitKind::Canvas, .parent = "MainWindow", .left = 16, .top = 125, .width = 500,
         .height = 330, .looks = {.backColor = 0xffffff}},
    }};
    return def;
}

using Contents = std::map<std::string_view, std::string>;

// One parameter of the suites: how to reach a form through the main window's lists and what it
// must show at first.
struct FormCase {
    const char* label;
    // category and index are the item positions picked in 组合框3 and then 组合框2; FindTemplate maps
    // the pair to the certificate template.
    int category;
    int index;
    // Cases are told apart by comparing this pointer, not the label.
    const CompanionFormPlaces* places;
    // Returns the form's window definition; its first unit supplies the title and the width the
    // placement test needs.
    const rt::WindowDef& (*definition)();
    Contents initial;  // every edit box of the form with its initial content
};

// Held in a static vector, so the references and pointers the tests take into it stay valid.
const std::vector<FormCase>& FormCases()
{
    // Marriage and Divorce share their initial contents, with 编辑框5 and 编辑框6 starting empty;
    // GameCard lists four boxes.
    static const std::vector<FormCase> cases{
        {"GameCard", 1, 3, &kGameCardFormPlaces, &GameCardFormDefinition,
         {{"编辑框1", "小小~~"}, {"编辑框2", "大大··"}, {"编辑框3", "福建一区"}, {"编辑框4", "舞动青春"}}},
        {"Marriage", 3, 0, &kMarriageFormPlaces, &MarriageFormDefinition,
         {{"编辑框1", "小明"}, {"编辑框2", "25"}, {"编辑框4", "小红"}, {"编辑框3", "23"}, {"编辑框5", ""}, {"编辑框6", ""}}},
        {"Divorce", 3, 4, &kDivorceFormPlaces, &DivorceFormDefinition,
         {{"编辑框1", "小明"}, {"编辑框2", "25"}, {"编辑框4", "小红"}, {"编辑框3", "23"}, {"编辑框5", ""}, {"编辑框6", ""}}},
    };
    return cases;
}

// Returns copies of entries 1 and 2, so the partner suite runs for Marriage and Divorce only.
const std::vector<FormCase> PartnerCases() { return {FormCases()[1], FormCases()[2]}; }

// The label becomes the test name suffix, e.g.
// Forms/CompanionFormsTest.TheBackgroundIsDrawnAtItsOwnSize/Marriage.
std::string CaseName(const ::testing::TestParamInfo<FormCase>& info) { return info.param.label; }

// Lets gtest print a failing parameter by its label instead of the struct's raw bytes.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.label; }

// Where a text write may leave pixels: wide enough for the longest field used here.
QRect TextArea(const CompanionTextPlace& place) { return {place.x, place.y, 130, 18}; }

// The photo box as a rectangle: left, top, width and height.
QRect PhotoBoxRect(const CompanionPhotoPlace& p) { return {p.left, p.top, p.width, p.height}; }

// The photo's pixels inside its frame.
QRect PhotoInterior(const CompanionPhotoPlace& p) { return PhotoBoxRect(p).adjusted(1, 1, -1, -1); }

// Differing pixels outside the given rectangles, as one bounding rectangle.
QRect DifferenceOutside(const QImage& a, const QImage& b, const std::vector<QRect>& excluded)
{
    // bounds starts null; uniting a null rectangle with a pixel rectangle gives that pixel
    // rectangle.
    QRect bounds;
    // Only the area both images cover is compared.
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            bool skip = false;
            for (const QRect& r : excluded) skip = skip || r.contains(x, y);
            // Each differing pixel widens the bounds: differences at (3, 4) and (10, 2) give
            // QRect(3, 2, 8, 3).
            if (!skip && pixels::Rgb(a, x, y) != pixels::Rgb(b, x, y)) bounds |= QRect(x, y, 1, 1);
        }
    // An empty rectangle means no pixel outside the excluded areas differs.
    return bounds;
}

// Only visible top-level widgets count, so a hidden window with the same title is ignored.
int VisibleWindowsTitled(std::string_view title)
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())))
            ++count;
    return count;
}

// Each test gets a fresh main window, two hidden canvases and a temporary directory for picture
// files.
class CompanionFormsTest : public ::testing::TestWithParam<FormCase> {
protected:
    void SetUp() override
    {
        // Called before the main window is loaded.
        RegisterCompanionForms();
        main = rt::LoadWindow(WiredMainWindow());
        // Sends the events of the name and age boxes and of the template list to the units holding
        // the handlers in WiredMainWindow.
        rt::RedirectEvents(Unit("编辑框2"), Unit("编辑框1"));
        rt::RedirectEvents(Unit("编辑框3"), Unit("编辑框1"));
        rt::RedirectEvents(Unit("组合框2"), Unit("组合框1"));
        // offscreenCanvas is a hidden clone of 画板1; Drawn reads it, Shown reads the visible
        // canvas.
        offscreenCanvas = rt::CloneUnit(Unit("画板1"));
        rt::SetVisible(offscreenCanvas, false);
        // A second hidden clone with 画板1's size and back colour, where expected pictures are
        // built.
        scratch = rt::CloneUnit(Unit("画板1"));
        rt::SetVisible(scratch, false);
        // Without a temporary directory the picture files cannot be written, so the test stops
        // here.
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override
    {
        // Loops while a window of the name is found, so every open form is closed, duplicates
        // included.
        for (const FormCase& c : FormCases())
            while (const rt::UnitRef form = rt::FindWindow(c.places->form)) rt::CloseWindow(form);
        rt::CloseWindow(main);
        // Cleared so the next test's SetUp assigns a fresh clone.
        offscreenCanvas = {};
        // Flushes deferred deletes, so the next test neither finds nor counts windows closed here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    rt::UnitRef Unit(std::string_view name) const { return rt::FindUnit(main, name); }
    // Looks the unit up in the window found by the form's name, not in a stored reference.
    rt::UnitRef FormUnit(std::string_view name) const { return rt::FindUnit(GetParam().places->form, name); }
    rt::UnitRef Form() const { return rt::FindWindow(GetParam().places->form); }
    std::string_view Title() const { return GetParam().definition().units.front().text; }
    // Dereferences FindTemplate's result without a check, so each case's category and index must
    // name a template.
    const CertificateTemplate& Template() const { return *FindTemplate(GetParam().category, GetParam().index); }

    void PickCategory(int category) { rt::PickItem(Unit("组合框3"), category); }
    void PickTemplate(int index) { rt::PickItem(Unit("组合框2"), index); }

    // The user's way to the form's certificate, with a name typed on the way
    // that must never appear on it.
    void PickCompanionTemplate()
    {
        // The category comes first because it refills the template list; the name and age are
        // typed before the template pick so they are present when it draws.
        PickCategory(GetParam().category);
        rt::TypeText(Unit("编辑框2"), "Zorbin");
        rt::TypeText(Unit("编辑框3"), "77");
        PickTemplate(GetParam().index);
    }

    // Reads the current text of each initially listed box; the keys match initial, so the two
    // compare directly.
    Contents FormContents() const
    {
        Contents now;
        for (const auto& [unit, text] : GetParam().initial) now[unit] = rt::GetContent(FormUnit(unit));
        return now;
    }

    // What the certificate must show: the canvas cleared, the template's
    // background at its own size, the partner photos when they are on it
    // (the file a path names, else the default photo, framed), the form's
    // texts with the given contents.
    QImage ExpectedCertificate(const Contents& contents, bool photos = false)
    {
        // Each call starts from a cleared scratch canvas, so earlier expected pictures leave
        // nothing behind.
        rt::ClearCanvas(scratch);
        const rt::PictureHandle background = rt::LoadPicture(BuiltInPicture(Template().background));
        rt::DrawPicture(scratch, background, 0, 0);
        rt::UnloadPicture(background);
        for (const CompanionPhotoPlace& p : GetParam().places->photos) {
            // With photos false the loop ends at once and no partner photo is drawn.
            if (!photos) break;
            // contents.at throws if a photo's path unit is not in the map, so every path unit must
            // be listed in initial. A blank path or a missing file falls back to the default
            // photo.
            const rt::Text path = rt::TrimSpaces(contents.at(p.pathUnit));
            const rt::PictureHandle photo = rt::FileExists(path) ? rt::LoadPicture(path) : rt::LoadPicture(DefaultPhoto());
            // The photo is stretched to the box's width and height, whatever its proportions.
            rt::DrawPicture(scratch, photo, p.left, p.top, p.width, p.height);
            rt::UnloadPicture(photo);
            // Brush type 0 is set before the rectangle, the same type the confirm test reads back
            // from offscreenCanvas.
            rt::SetBrushType(scratch, 0);
            rt::DrawRectangle(scratch, p.frameLeft, p.frameTop, p.frameRight, p.frameBottom);
        }
        return WithTextsOn(contents);
    }

    bool HasPhotos() const { return !GetParam().places->photos.empty(); }

    // The scratch canvas's picture with the form's texts written over it.
    QImage WithTextsOn(const Contents& contents)
    {
        // Font, size, bold and colour are set before writing, and the texts go over any photos
        // already drawn.
        rt::SetFontName(scratch, kTextFontName);
        rt::SetFontSize(scratch, kTextFontSize);
        rt::SetFontBold(scratch, true);
        rt::SetTextColor(scratch, kTextColor);
        // IssueNumber places get the fixed text 10254 whatever the contents; every other place
        // reads contents.at(unit), which throws if the unit is not listed.
        for (const CompanionTextPlace& place : GetParam().places->writes)
            rt::WriteTextAt(scratch, place.x, place.y,
                            place.source == CompanionSource::IssueNumber ? std::string("10254")
                                                                          : contents.at(place.unit));
        return pixels::CanvasImage(scratch);
    }

    QImage Shown() const { return pixels::CanvasImage(Unit("画板1")); }
    QImage Drawn() const { return pixels::CanvasImage(offscreenCanvas); }

    // Checks the main window's three edit boxes against the given state.
    void ExpectBoxesDisabled(bool disabled)
    {
        for (std::string_view box : {"编辑框1", "编辑框2", "编辑框3"})
            EXPECT_EQ(rt::GetDisabled(Unit(box)), disabled) << box;
    }

    void ExpectListsAndButtonsEnabled()
    {
        for (std::string_view unit : {"组合框1", "组合框2", "组合框3", "按钮1", "按钮2"})
            EXPECT_FALSE(rt::GetDisabled(Unit(unit))) << unit;
    }

    // Writes a solid-colour BMP of the given size into the temporary directory and returns its
    // path; a failed open is recorded as a test failure but the path is still returned.
    std::string WritePicture(const std::string& name, int width, int height, std::uint32_t rgb)
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const rt::ByteSet bytes = pixels::SolidPicture(width, height, rgb, "BMP");
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    // Saves through the make button into a new file and returns its picture.
    QImage SaveThroughMakeButton(const std::string& name)
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        // The file dialog is answered with the new path, then the answer is reset so later dialogs
        // are not answered by this lambda.
        testsupport::AnswerFileDialogs([path](const rt::FileDialogRequest&) { return std::optional<rt::Text>(path); });
        rt::ClickUnit(Unit("按钮2"));
        testsupport::AnswerFileDialogs({});
        // Read back as BMP and converted to RGB32 for pixel comparison; the image is null if
        // nothing was saved.
        QImage saved(QString::fromStdString(path), "BMP");
        return saved.convertToFormat(QImage::Format_RGB32);
    }

    rt::UnitRef main;
    rt::UnitRef scratch;
    QTemporaryDir dir;
};

// --- Opening the form by picking its template ---

TEST_P(CompanionFormsTest, PickingTheTemplateOpensItsFormOnceWithTheInitialFields)
{
    PickCompanionTemplate();

    ASSERT_TRUE(Form());
    EXPECT_EQ(VisibleWindowsTitled(Title()), 1);
    for (const FormCase& other : FormCases())
        if (other.places != GetParam().places) {
            EXPECT_FALSE(rt::FindWindow(other.places->form)) << other.label;
        }

    for (const auto& [unit, text] : GetParam().initial) EXPECT_EQ(rt::GetContent(FormUnit(unit)), text) << unit;
    EXPECT_EQ(rt::GetCaption(FormUnit("按钮1")), "确定");
    EXPECT_EQ(rt::GetCaption(FormUnit("按钮2")), "清空");

    const QImage expected = ExpectedCertificate(GetParam().initial);
    EXPECT_EQ(pixels::DifferenceBounds(Drawn(), expected), QRect());
    EXPECT_EQ(pixels::DifferenceBounds(Shown(), expected), QRect()) << "the form presents what it drew";

    ExpectBoxesDisabled(true);
    ExpectListsAndButtonsEnabled();
    EXPECT_FALSE(rt::GetDisabled(main));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the form is not modal";
}

TEST_P(CompanionFormsTest, EachTextStandsAtItsPlaceAndNothingElseIsWritten)
{
    PickCompanionTemplate();
    ASSERT_TRUE(Form());

    rt::ClearCanvas(scratch);
    const rt::PictureHandle background = rt::LoadPicture(BuiltInPicture(Template().background));
    rt::DrawPicture(scratch, background, 0, 0);
    rt::UnloadPicture(background);
    const QImage bare = pixels::CanvasImage(scratch);
    const QImage shown = Shown();

    std::vector<QRect> textAreas;
    for (const CompanionTextPlace& place : GetParam().places->writes) {
        textAreas.push_back(TextArea(place));
        // Every write shows text in the grey of the text style right at its place.
        const QRect grey = pixels::BoundsOfColor(shown, kTextColor, TextArea(place));
        EXPECT_FALSE(grey.isEmpty()) << place.unit << " at " << place.x << "," << place.y;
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

    const auto bytes = BuiltInPicture(Template().background);
    const QImage background = QImage::fromData(bytes.data(), static_cast<int>(bytes.size())).convertToFormat(
        QImage::Format_RGB32);
    ASSERT_EQ(background.size(), QSize(Template().width, Template().height));

    const QImage shown = Shown();
    std::vector<QRect> textAreas;
    for (const CompanionTextPlace& place : GetParam().places->writes) textAreas.push_back(TextArea(place));
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            bool inText = false;
            for (const QRect& r : textAreas) inText = inText || r.contains(x, y);
            if (inText) continue;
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
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    constexpr int kMainWidth = 300;
    const int formWidth = GetParam().definition().units.front().width;
    ASSERT_GE(area.width(), kMainWidth + 8 + formWidth) << "the screen has room for the form on either side";
    // Room at the right; then the main window at the screen's right edge.
    for (const Placement& p : {Placement{area.left(), true}, Placement{area.right() + 1 - kMainWidth, false}}) {
        SCOPED_TRACE(p.mainLeft);
        for (const FormCase& c : FormCases())
            while (const rt::UnitRef form = rt::FindWindow(c.places->form)) rt::CloseWindow(form);
        rt::SetLeft(main, p.mainLeft);
        rt::SetTop(main, area.top() + 20);
        rt::SetWidth(main, kMainWidth);
        PickCompanionTemplate();
        const rt::UnitRef form = Form();
        ASSERT_TRUE(form);
        if (p.right)
            EXPECT_GE(rt::GetLeft(form), rt::GetLeft(main) + rt::GetWidth(main));
        else
            EXPECT_LE(rt::GetLeft(form) + rt::GetWidth(form), rt::GetLeft(main));
        EXPECT_TRUE(area.contains(QRect(rt::GetLeft(form), rt::GetTop(form), rt::GetWidth(form), rt::GetHeight(form))));
        EXPECT_EQ(rt::GetTop(form), rt::GetTop(main));
    }

    // Where the user moves it, it stays when the certificate is drawn again.
    rt::SetLeft(Form(), 5);
    rt::SetTop(Form(), 300);
    rt::PickItem(Unit("组合框1"), 1);
    EXPECT_EQ(rt::GetLeft(Form()), 5);
    EXPECT_EQ(rt::GetTop(Form()), 300);
}

// --- The confirm and clear buttons ---

TEST_P(CompanionFormsTest, EveryConfirmAndClearShowsAFreshDrawingOfTheFormsContents)
{
    // Type edits a text write's unit, Photo types a photo path, Confirm and Clear press 确定 and 清空.
    enum class Act { Type, Photo, Confirm, Clear };
    struct Step {
        Act act;
        std::size_t which = 0;  // Type: the form's text write; Photo: the partner photo
        const char* text = "";
    };
    // Longer texts replaced by shorter ones, photos chosen before and after a
    // 清空, presses twice in a row.
    const Step steps[] = {
        {Act::Type, 0, "李小龙"}, {Act::Confirm},
        {Act::Type, 1, "第二回合"}, {Act::Photo, 0}, {Act::Confirm},
        {Act::Type, 0, "小"}, {Act::Type, 3, "改"}, {Act::Confirm}, {Act::Confirm},
        {Act::Clear},
        {Act::Type, 2, "新"}, {Act::Photo, 1}, {Act::Confirm},
        {Act::Clear}, {Act::Clear},
    };
    // The two photos differ in colour and in proportions, 40 by 30 against 9 by 90, since both are
    // stretched into their boxes.
    const std::string photoFiles[] = {WritePicture("man.bmp", 40, 30, 0x2080c0), WritePicture("woman.bmp", 9, 90, 0xc06020)};
    PickCompanionTemplate();
    ASSERT_TRUE(Form());
    // Tracks whether the form's certificate should now carry partner photos: a confirm sets it for
    // forms with photos, a clear resets it.
    bool photos = false;
    int n = 0;
    for (const Step& step : steps) {
        // Failures are labelled with the step number, 1 to 15.
        SCOPED_TRACE(++n);
        // Snapshot for the edit steps, which must leave the drawing untouched.
        const QImage before = Drawn();
        switch (step.act) {
        case Act::Type: rt::TypeText(FormUnit(GetParam().places->writes[step.which].unit), step.text); break;
        case Act::Photo:
            // Forms without photos skip Photo steps entirely, including the checks below.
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
        // An edit, text or photo path, must not redraw anything by itself.
        if (step.act == Act::Type || step.act == Act::Photo) {
            EXPECT_EQ(pixels::DifferenceBounds(Drawn(), before), QRect()) << "an edit alone waits for 确定";
            continue;
        }
        // After a press the picture is rebuilt from the form's current contents; after a Clear
        // those are empty and photos is false, so only the background and fixed texts remain.
        const QImage expected = ExpectedCertificate(FormContents(), photos);
        EXPECT_EQ(pixels::DifferenceBounds(Drawn(), expected), QRect()) << "what a save writes";
        EXPECT_EQ(pixels::DifferenceBounds(Shown(), expected), QRect()) << "what the user sees";
        // Pressing a form button must not enable the main window's edit boxes.
        ExpectBoxesDisabled(true);
    }
}

// The same fixture under a second name, so its tests run only with PartnerCases.
class PartnerFormsTest : public CompanionFormsTest {};

TEST_P(PartnerFormsTest, ConfirmDrawsBothPhotosFillingTheirBoxes)
{
    struct PhotoFiles {
        const char* label;
        int width, height;  // any size and proportions fill the box
        const char* around;  // blanks around the path, trimmed away
    };
    // One colour per photo index, so at most two photos are expected per form.
    constexpr std::uint32_t kColors[2] = {0x2080c0, 0xc06020};
    for (const PhotoFiles& f : {PhotoFiles{"smaller", 35, 41, ""}, PhotoFiles{"wide", 300, 20, "  "},
                                PhotoFiles{"tall", 9, 400, " "}}) {
        // Failures are labelled smaller, wide or tall.
        SCOPED_TRACE(f.label);
        PickCompanionTemplate();
        ASSERT_TRUE(Form());
        const auto& photos = GetParam().places->photos;
        for (std::size_t i = 0; i < photos.size(); ++i) {
            const std::string path =
                WritePicture(std::string(f.label) + std::to_string(i) + ".bmp", f.width, f.height, kColors[i]);
            // The blanks around the path must be trimmed before the file is looked up.
            rt::TypeText(FormUnit(photos[i].pathUnit), f.around + path + f.around);
        }
        rt::ClickUnit(FormUnit("按钮1"));

        const QImage shown = Shown();
        // The frame must appear in whatever pen colour the offscreen canvas holds after the
        // confirm.
        const std::uint32_t pen = rt::GetPenColor(offscreenCanvas);
        for (std::size_t i = 0; i < photos.size(); ++i) {
            const CompanionPhotoPlace& p = photos[i];
            // The bounds of the photo's colour over the whole image must equal the interior
            // exactly: the stretched photo fills it and leaks nowhere.
            EXPECT_EQ(pixels::BoundsOfColor(shown, kColors[i]), PhotoInterior(p)) << p.pathUnit;
            const QRect interior = PhotoInterior(p);
            int otherColor = 0;
            // Every interior pixel must carry the photo's colour, so even a 9 by 400 picture
            // leaves no gap in its box.
            for (int y = interior.top(); y <= interior.bottom(); ++y)
                for (int x = interior.left(); x <= interior.right(); ++x) otherColor += pixels::Rgb(shown, x, y) != kColors[i];
            EXPECT_EQ(otherColor, 0) << p.pathUnit;
            // The frame, an outline on the box's edge.
            for (auto [x, y] : {std::pair{p.frameLeft, p.top + p.height / 2}, std::pair{p.frameRight - 1, p.top + 10},
                                std::pair{p.left + 10, p.frameTop}, std::pair{p.left + 10, p.frameBottom - 1}})
                EXPECT_EQ(pixels::Rgb(shown, x, y), pen) << p.pathUnit << " frame at " << x << "," << y;
        }
        // The confirm leaves brush type 0 on the offscreen canvas.
        EXPECT_EQ(rt::GetBrushType(offscreenCanvas), 0);
        // The visible canvas must match the offscreen one pixel for pixel.
        EXPECT_EQ(pixels::DifferenceBounds(shown, Drawn()), QRect());
    }
}

TEST_P(PartnerFormsTest, ConfirmWithoutPhotosDrawsTheDefaultPhotoInBothBoxes)
{
    // Without a non-empty default photo the comparison below would prove nothing.
    ASSERT_FALSE(DefaultPhoto().empty());
    PickCompanionTemplate();
    ASSERT_TRUE(Form());
    // One path names a missing file, the other is blank: both show the default photo.
    rt::TypeText(FormUnit(GetParam().places->photos[0].pathUnit), dir.filePath("missing.bmp").toStdString());
    // A path made only of blanks, which trims to empty.
    rt::TypeText(FormUnit(GetParam().places->photos[1].pathUnit), "   ");
    rt::ClickUnit(FormUnit("按钮1"));

    const QImage shown = Shown();
    // For each box, the default photo is drawn alone on scratch and only the interiors are
    // compared, leaving the frame out.
    for (const CompanionPhotoPlace& p : GetParam().places->photos) {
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
    // 按钮3 browses for the first photo, 按钮4 for the second.
    for (const Browse& b : {Browse{"按钮3", 0}, Browse{"按钮4", 1}}) {
        SCOPED_TRACE(std::string(b.button));
        const std::string_view pathBox = GetParam().places->photos[b.photo].pathUnit;
        const std::string chosen = dir.filePath(QString("photo%1.bmp").arg(b.photo)).toStdString();
        std::vector<rt::FileDialogRequest> asked;
        // Records every request so the test can check how many dialogs were opened and with what
        // type and filter.
        testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest& r) {
            asked.push_back(r);
            return std::optional<rt::Text>(chosen);
        });
        const QImage before = Shown();
        rt::ClickUnit(FormUnit(b.button));
        // One click must open exactly one dialog.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].dialogType, 0);
        EXPECT_EQ(asked[0].filter, kPhotoFilter);
        EXPECT_EQ(rt::GetContent(FormUnit(pathBox)), chosen);
        // Choosing a file only fills the path; nothing is redrawn until 确定.
        EXPECT_EQ(pixels::DifferenceBounds(Shown(), before), QRect()) << "the photo waits for 确定";

        // A cancelled dialog keeps the path.
        testsupport::AnswerFileDialogs([](const rt::FileDialogRequest&) { return std::optional<rt::Text>(); });
        // The cancelled dialog returns an empty optional, and the chosen path must stay.
        rt::ClickUnit(FormUnit(b.button));
        EXPECT_EQ(rt::GetContent(FormUnit(pathBox)), chosen);
        testsupport::AnswerFileDialogs({});
    }
    // The form's browse buttons never write into the main window's photo path box.
    EXPECT_EQ(rt::GetContent(Unit("编辑框1")), "") << "the main window's photo path is not the form's";
}

// --- Drawing the same template again while its form is open ---

TEST_P(CompanionFormsTest, RedrawingTheTemplateKeepsTheOneFormAndItsFieldsThenSavesThem)
{
    struct Redraw {
        const char* label;
        std::function<void()> run;
    };
    // A green picture the main window's browse button will choose; it must not appear on the
    // form's certificate.
    const std::string mainPhoto = WritePicture("main-photo.bmp", 20, 20, 0x00ff00);
    // Three main-window actions that draw the current template again while its form is open.
    const std::vector<Redraw> redraws{
        {"same template picked again", [&] { PickTemplate(GetParam().index); }},
        {"sex picked", [&] { rt::PickItem(Unit("组合框1"), 2); }},
        {"photo browsed in the main window",
         [&] {
             // The main window's file dialog is answered with the green picture's path, then
             // reset.
             testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest&) { return std::optional<rt::Text>(mainPhoto); });
             rt::ClickUnit(Unit("按钮1"));
             testsupport::AnswerFileDialogs({});
         }},
    };
    PickCompanionTemplate();
    const rt::UnitRef form = Form();
    ASSERT_TRUE(form);
    // The confirmed partner photos stay on the certificate: a chosen file and the default photo.
    if (HasPhotos()) rt::TypeText(FormUnit(GetParam().places->photos[0].pathUnit), WritePicture("man.bmp", 30, 40, 0x2080c0));
    // Counts the redraws; it numbers the typed text and the saved file names.
    int n = 0;
    for (const Redraw& r : redraws) {
        SCOPED_TRACE(r.label);
        // n % 2 alternates the edited write: writes[0], writes[1], then writes[0] again, typed
        // with 第1次, 第2次 and 第3次.
        const CompanionTextPlace& edited = GetParam().places->writes[static_cast<std::size_t>(n) % 2];
        rt::TypeText(FormUnit(edited.unit), "第" + std::to_string(++n) + "次");
        // The edit is confirmed before the redraw, so the redraw must keep confirmed contents and
        // photos.
        rt::ClickUnit(FormUnit("按钮1"));

        r.run();

        // The same UnitRef shows the redraw reused the open form instead of opening another.
        EXPECT_EQ(Form(), form) << "the same window";
        EXPECT_EQ(VisibleWindowsTitled(Title()), 1);
        // The expected picture holds the form's contents and photos only, so the main window's
        // green photo must be absent.
        const QImage expected = ExpectedCertificate(FormContents(), HasPhotos());
        EXPECT_EQ(pixels::DifferenceBounds(Drawn(), expected), QRect());
        EXPECT_EQ(pixels::DifferenceBounds(Shown(), expected), QRect());
        ExpectBoxesDisabled(true);

        // Files are named saved1.bmp to saved3.bmp, one for each redraw.
        const QImage saved = SaveThroughMakeButton(std::string("saved") + std::to_string(n) + ".bmp");
        ASSERT_FALSE(saved.isNull());
        // The saved file must hold the same picture as the canvas.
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

    // Category 5 is picked while the form stays open.
    PickCategory(5);

    // The category pick enables the main window's edit boxes again.
    ExpectBoxesDisabled(false);
    EXPECT_EQ(Form(), form);
    // The category pick alone does not redraw the canvas.
    EXPECT_EQ(pixels::DifferenceBounds(Shown(), shown), QRect()) << "a category pick keeps the certificate";
}

TEST_P(CompanionFormsTest, ClosingTheFormChangesNothingElse)
{
    PickCompanionTemplate();
    const rt::UnitRef form = Form();
    ASSERT_TRUE(form);
    // An edit is typed and confirmed before closing, so there is confirmed state the close must
    // leave alone.
    rt::TypeText(FormUnit(GetParam().places->writes.front().unit), "关前");
    rt::ClickUnit(FormUnit("按钮1"));
    const QImage shown = Shown();
    const QImage drawn = Drawn();
    std::vector<int> lists;
    // Records each list's current index, to check the close changes none of them.
    for (std::string_view list : {"组合框1", "组合框2", "组合框3"}) lists.push_back(rt::GetCurrentIndex(Unit(list)));

    rt::CloseWindow(form);
    // Deferred deletes are flushed so the closed window is really gone before Form is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    EXPECT_FALSE(Form());
    EXPECT_EQ(VisibleWindowsTitled(Title()), 0);
    EXPECT_EQ(pixels::DifferenceBounds(Shown(), shown), QRect());
    EXPECT_EQ(pixels::DifferenceBounds(Drawn(), drawn), QRect());
    // Closing the form does not enable the main window's edit boxes.
    ExpectBoxesDisabled(true);
    ExpectListsAndButtonsEnabled();
    int i = 0;
    for (std::string_view list : {"组合框1", "组合框2", "组合框3"})
        EXPECT_EQ(rt::GetCurrentIndex(Unit(list)), lists[static_cast<std::size_t>(i++)]) << list;

    // Picking the template again opens a fresh form with the initial fields
    // and without the confirmed photos of the closed one.
    PickTemplate(GetParam().index);
    // Picking the template again reopens a form.
    ASSERT_TRUE(Form());
    // A different UnitRef: a new window, not the closed one shown again.
    EXPECT_NE(Form(), form);
    EXPECT_EQ(VisibleWindowsTitled(Title()), 1);
    EXPECT_EQ(FormContents(), GetParam().initial);
    // The new form's certificate shows the initial fields and no photos.
    EXPECT_EQ(pixels::DifferenceBounds(Shown(), ExpectedCertificate(GetParam().initial)), QRect());
}

// --- The clear button ---

TEST_P(CompanionFormsTest, ClearEmptiesTheFieldsAndShowsTheBlankCertificate)
{
    PickCompanionTemplate();
    ASSERT_TRUE(Form());
    const std::string photo = WritePicture("clear-photo.bmp", 10, 10, 0x3366ff);
    // Every listed box gets text; the photo path boxes are then overwritten with a real picture's
    // path.
    for (const auto& [unit, text] : GetParam().initial) rt::TypeText(FormUnit(unit), "填了");
    for (const CompanionPhotoPlace& p : GetParam().places->photos) rt::TypeText(FormUnit(p.pathUnit), photo);
    // A confirm first puts texts and photos on the certificate, so the clear has something to
    // remove.
    rt::ClickUnit(FormUnit("按钮1"));

    rt::ClickUnit(FormUnit("按钮2"));

    for (const auto& [unit, text] : GetParam().initial) EXPECT_EQ(rt::GetContent(FormUnit(unit)), "") << unit;
    Contents empty;
    for (const auto& [unit, text] : GetParam().initial) empty[unit] = "";
    // Empty strings with photos off: the background and the IssueNumber text, nothing else.
    const QImage expected = ExpectedCertificate(empty);
    EXPECT_EQ(pixels::DifferenceBounds(Shown(), expected), QRect()) << "background, the number, no old text or photo";
    EXPECT_EQ(pixels::DifferenceBounds(Drawn(), expected), QRect()) << "what a save writes is what is shown";
    // No pixel in the photo's colour remains anywhere on the visible canvas.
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
    // A confirm leaves photos on the form's certificate only if the form has any; a clear leaves
    // none and empties the fields.
    for (const Press& press : {Press{"按钮1", HasPhotos(), false}, Press{"按钮2", false, true}}) {
        SCOPED_TRACE(press.button);
        PickCompanionTemplate();
        ASSERT_TRUE(Form());
        rt::TypeText(FormUnit(GetParam().places->writes.front().unit), "别处");
        // Category 0, template 0 puts another template's certificate on the canvas while the form
        // stays open.
        PickCategory(0);
        PickTemplate(0);
        const QImage shown = Shown();
        const QImage drawn = Drawn();

        // The form's button is pressed while that other certificate is shown.
        rt::ClickUnit(FormUnit(press.button));

        // Both canvases must keep the other certificate untouched.
        EXPECT_EQ(pixels::DifferenceBounds(Shown(), shown), QRect());
        EXPECT_EQ(pixels::DifferenceBounds(Drawn(), drawn), QRect());
        // The boxes the other template's pick enabled stay enabled after the press.
        ExpectBoxesDisabled(false);
        // Confirm keeps the typed text; clear empties it.
        EXPECT_EQ(rt::GetContent(FormUnit(GetParam().places->writes.front().unit)), press.empties ? "" : "别处");

        // Picking the form's template again must show the state the press left behind.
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
    // Presses a form button by a mouse click or by Return sent to the focused button widget.
    const auto press = [&](const Press& p) {
        if (p.how == How::Click) return rt::ClickUnit(FormUnit(p.button));
        QWidget* button = rt::detail::WidgetOf(FormUnit(p.button));
        button->setFocus(Qt::TabFocusReason);
        // Both the key press and its release are sent, as a real keystroke delivers them.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(button, &key);
        }
    };
    // Each press runs in a fresh round of picks; forms stay open between rounds.
    for (const Press& p : presses) {
        SCOPED_TRACE(std::string(p.button) + (p.how == How::Click ? " clicked" : " by Return"));
        PickCompanionTemplate();
        ASSERT_TRUE(Form());
        // Picks a category other than the case's, wrapping to 0 at kCategoryCount; for category 3
        // that is 4 unless kCategoryCount is 4.
        PickCategory((GetParam().category + 1) % kCategoryCount);
        // After the category pick no template is selected in 组合框2.
        ASSERT_EQ(rt::GetCurrentIndex(Unit("组合框2")), -1);
        rt::TypeText(FormUnit(GetParam().places->writes.front().unit), "选后");

        // The press must still draw the form's certificate, though no template is selected.
        press(p);

        const QImage expected = ExpectedCertificate(FormContents(), p.photos);
        EXPECT_EQ(pixels::DifferenceBounds(Drawn(), expected), QRect()) << "what a save writes";
        EXPECT_EQ(pixels::DifferenceBounds(Shown(), expected), QRect()) << "what the user sees";
        EXPECT_EQ(rt::GetContent(FormUnit(GetParam().places->writes.front().unit)), p.empties ? "" : "选后");
        // The boxes the category pick enabled stay enabled after the press.
        ExpectBoxesDisabled(false);

        rt::TypeText(Unit("编辑框2"), "清掉");  // renders the category without a template: the cleared canvas
        // Snapshot of the canvas after the edit has cleared it.
        const QImage cleared = Shown();
        // A second press must leave the cleared canvas alone.
        press(p);
        EXPECT_EQ(pixels::DifferenceBounds(Shown(), cleared), QRect());
        EXPECT_EQ(pixels::DifferenceBounds(Drawn(), cleared), QRect());
    }
}

// --- Several forms open at once ---

TEST_P(CompanionFormsTest, AnotherFormOpensWhereItCoversNoOpenForm)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // With the main window at the left edge, the forms have the rest of the screen.
    rt::SetLeft(main, area.left());
    rt::SetTop(main, area.top() + 20);
    rt::SetWidth(main, 300);
    PickCompanionTemplate();
    ASSERT_TRUE(Form());
    // Opens each other case's form while the case's own form stays open.
    for (const FormCase& other : FormCases()) {
        if (other.places == GetParam().places) continue;
        PickCategory(other.category);
        PickTemplate(other.index);
    }
    std::vector<std::pair<const char*, QRect>> frames;
    // Every form must still be found; opening another never closes one.
    for (const FormCase& c : FormCases()) {
        const rt::UnitRef form = rt::FindWindow(c.places->form);
        ASSERT_TRUE(form) << c.label;
        frames.emplace_back(c.label, QRect(rt::GetLeft(form), rt::GetTop(form), rt::GetWidth(form), rt::GetHeight(form)));
    }
    // Each frame must be on screen and each pair apart, each pair checked once.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(area.contains(frames[i].second)) << frames[i].first << " on the screen";
        for (std::size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(frames[i].second.intersects(frames[j].second)) << frames[i].first << " and " << frames[j].first;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, CompanionFormsTest, ::testing::ValuesIn(FormCases()), CaseName);
// The partner suite runs over the cases PartnerCases returns.
INSTANTIATE_TEST_SUITE_P(Forms, PartnerFormsTest, ::testing::ValuesIn(PartnerCases()), CaseName);

// --- The forms' own windows ---

TEST(CompanionFormWindows, EveryFieldHasACaptionAndNoUnitsOverlap)
{
    for (const FormCase& c : FormCases()) {
        SCOPED_TRACE(c.label);
        // Only definitions are read here; no window is loaded.
        const rt::WindowDef& def = c.definition();
        // Forms are found by name, so the definition's name must match the places.
        ASSERT_EQ(def.name, c.places->form);
        const rt::UnitDef& window = def.units.front();
        EXPECT_FALSE(window.text.empty()) << "a title";
        std::vector<const rt::UnitDef*> shown;
        // Skips the window unit at index 0 and every common dialog unit.
        for (std::size_t i = 1; i < def.units.size(); ++i)
            if (def.units[i].kind != UnitKind::CommonDialog) shown.push_back(&def.units[i]);
        std::map<std::string_view, int> editBoxes;
        for (const rt::UnitDef* u : shown) {
            const QRect r(u->left, u->top, u->width, u->height);
            // Each unit must lie inside the window rectangle starting at (0, 0).
            EXPECT_TRUE(QRect(0, 0, window.width, window.height).contains(r)) << u->name << " inside the window";
            // Both orders of every pair are checked, so an overlap is reported under each name.
            for (const rt::UnitDef* other : shown)
                if (other != u) {
                    EXPECT_FALSE(r.intersects(QRect(other->left, other->top, other->width, other->height)))
                        << u->name << " overlaps " << other->name;
                }
            if (u->kind != UnitKind::EditBox) continue;
            // A repeated name shows up as a count above 1.
            ++editBoxes[u->name];
            int captions = 0;
            // A caption is a non-empty label wholly left of the box that overlaps its rows.
            for (const rt::UnitDef* label : shown)
                if (label->kind == UnitKind::Label && !label->text.empty() && label->left + label->width <= u->left &&
                    label->top < u->top + u->height && label->top + label->height > u->top)
                    ++captions;
            EXPECT_EQ(captions, 1) << u->name << " has one caption at its left";
        }
        // Each listed box must occur once, and the size check allows no extra edit box; a missing
        // name adds an entry with count 0 and fails both checks.
        for (const auto& [unit, text] : c.initial) EXPECT_EQ(editBoxes[unit], 1) << unit;
        EXPECT_EQ(editBoxes.size(), c.initial.size());
    }
}

}  // namespace
