#pragma once
// The companion forms' tests: a main window wired as the program's, each
// form's case, and the fixture that drives them.

#include "built_in_pictures.h"
#include "canvas.h"
#include "canvas_globals.h"
#include "certificate_templates.h"
#include "companion_forms.h"
#include "companion_places.h"
#include "dialogs.h"
#include "files.h"
#include "framed_photo.h"
#include "pictures.h"
#include "pixels.h"
#include "service_doubles.h"
#include "text.h"
#include "unit_events.h"
#include "unit_properties.h"
#include "user_actions.h"
#include "window_loading.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A main window with the units and the event wiring of the program's own: the
// category list refills the templates, a template pick enables the boxes and
// is routed to the sex list's render, the name and age boxes to the photo
// path's, and the browse and make buttons.
const rt::WindowDef& WiredMainWindow();

using Contents = std::map<std::string_view, std::string>;

struct FormCase {
    const char* label;
    int category;
    int index;
    const CompanionFormPlaces* places;
    const rt::WindowDef& (*definition)();
    Contents initial;  // every edit box of the form with its initial content
};

// The game card, marriage and divorce forms.
const std::vector<FormCase>& FormCases();
// The forms with two partners and their photos.
const std::vector<FormCase> PartnerCases();
std::string CaseName(const ::testing::TestParamInfo<FormCase>& info);
void PrintTo(const FormCase& c, std::ostream* os);

// Where a text write may leave pixels: wide enough for the longest field used here.
QRect TextArea(const CompanionTextPlace& place);
QRect PhotoBoxRect(const CompanionPhotoPlace& p);
// The photo's pixels inside its frame.
QRect PhotoInterior(const CompanionPhotoPlace& p);
// Differing pixels outside the given rectangles, as one bounding rectangle.
QRect DifferenceOutside(const QImage& a, const QImage& b, const std::vector<QRect>& excluded);
int VisibleWindowsTitled(std::string_view title);

class CompanionFormsTest : public ::testing::TestWithParam<FormCase> {
protected:
    void SetUp() override
    {
        RegisterCompanionForms();
        main = rt::LoadWindow(WiredMainWindow());
        rt::RedirectEvents(Unit("编辑框2"), Unit("编辑框1"));
        rt::RedirectEvents(Unit("编辑框3"), Unit("编辑框1"));
        rt::RedirectEvents(Unit("组合框2"), Unit("组合框1"));
        offscreenCanvas = rt::CloneUnit(Unit("画板1"));
        rt::SetVisible(offscreenCanvas, false);
        scratch = rt::CloneUnit(Unit("画板1"));
        rt::SetVisible(scratch, false);
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override
    {
        for (const FormCase& c : FormCases())
            while (const rt::UnitRef form = rt::FindWindow(c.places->form)) rt::CloseWindow(form);
        rt::CloseWindow(main);
        offscreenCanvas = {};
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    rt::UnitRef Unit(std::string_view name) const { return rt::FindUnit(main, name); }
    rt::UnitRef FormUnit(std::string_view name) const { return rt::FindUnit(GetParam().places->form, name); }
    rt::UnitRef Form() const { return rt::FindWindow(GetParam().places->form); }
    std::string_view Title() const { return GetParam().definition().units.front().text; }
    const CertificateTemplate& Template() const { return *FindTemplate(GetParam().category, GetParam().index); }

    void PickCategory(int category) { rt::PickItem(Unit("组合框3"), category); }
    void PickTemplate(int index) { rt::PickItem(Unit("组合框2"), index); }

    // The user's way to the form's certificate, with a name typed on the way
    // that must never appear on it.
    void PickCompanionTemplate()
    {
        PickCategory(GetParam().category);
        rt::TypeText(Unit("编辑框2"), "Zorbin");
        rt::TypeText(Unit("编辑框3"), "77");
        PickTemplate(GetParam().index);
    }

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
        rt::ClearCanvas(scratch);
        const rt::PictureHandle background = rt::LoadPicture(BuiltInPicture(Template().background));
        rt::DrawPicture(scratch, background, 0, 0);
        rt::UnloadPicture(background);
        for (const CompanionPhotoPlace& p : GetParam().places->photos) {
            if (!photos) break;
            const rt::Text path = rt::TrimSpaces(contents.at(p.pathUnit));
            const rt::PictureHandle photo = rt::FileExists(path) ? rt::LoadPicture(path)
                                                                 : rt::LoadPicture(DefaultPhoto());
            rt::DrawPicture(scratch, photo, p.left, p.top, p.width, p.height);
            rt::UnloadPicture(photo);
            rt::SetBrushType(scratch, 0);
            rt::DrawRectangle(scratch, p.frameLeft, p.frameTop, p.frameRight, p.frameBottom);
        }
        return WithTextsOn(contents);
    }

    bool HasPhotos() const { return !GetParam().places->photos.empty(); }

    // The scratch canvas's picture with the form's texts written over it.
    QImage WithTextsOn(const Contents& contents)
    {
        rt::SetFontName(scratch, kTextFontName);
        rt::SetFontSize(scratch, kTextFontSize);
        rt::SetFontBold(scratch, true);
        rt::SetTextColor(scratch, kTextColor);
        for (const CompanionTextPlace& place : GetParam().places->writes)
            rt::WriteTextAt(scratch, place.x, place.y,
                            place.source == CompanionSource::IssueNumber ? std::string("10254")
                                                                         : contents.at(place.unit));
        return pixels::CanvasImage(scratch);
    }

    QImage Shown() const { return pixels::CanvasImage(Unit("画板1")); }
    QImage Drawn() const { return pixels::CanvasImage(offscreenCanvas); }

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
        testsupport::AnswerFileDialogs([path](const rt::FileDialogRequest&) { return std::optional<rt::Text>(path); });
        rt::ClickUnit(Unit("按钮2"));
        testsupport::AnswerFileDialogs({});
        QImage saved(QString::fromStdString(path), "BMP");
        return saved.convertToFormat(QImage::Format_RGB32);
    }

    rt::UnitRef main;
    rt::UnitRef scratch;
    QTemporaryDir dir;
};

class PartnerFormsTest : public CompanionFormsTest {};

}  // namespace testsupport
