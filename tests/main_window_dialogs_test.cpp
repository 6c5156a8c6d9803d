// The real main window's browsing and saving: what the file dialogs offer and
// what each choice or cancel leaves behind.

#include "canvas.h"
#include "canvas_globals.h"
#include "common_dialog_unit.h"
#include "dark_palette.h"
#include "files.h"
#include "input_handlers.h"
#include "loopback_http_server.h"
#include "main_window.h"
#include "main_window_session.h"
#include "modal_answer.h"
#include "pixels.h"
#include "service_doubles.h"
#include "template_catalogue.h"
#include "unit_properties.h"
#include "unit_registry.h"
#include "user_actions.h"
#include "window_loading.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace main_units;
using testsupport::MainWindowTest;

TEST_F(MainWindowTest, BrowsePutsTheChosenFileIntoThePhotoPathAndACancelChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string photo = dir.filePath("红.bmp").toStdString();
    const rt::ByteSet red = pixels::SolidPicture(72, 84, 0xff0000, "BMP");
    ASSERT_TRUE(rt::WriteBytesToFile(photo, red));

    // The cases run in order on one window. A first cancel leaves the path empty, a choice fills
    // it, and the next cancel keeps that choice.
    const struct {
        std::optional<std::string> answer;
        std::string content;
        bool redShown;
    } cases[] = {
        {std::nullopt, "", false},
        {photo, photo, true},
        {std::nullopt, photo, true},  // a later cancel keeps the chosen photo
    };
    // Clock reads that one render costs. A choice must add exactly this many and a cancel none,
    // which shows whether the canvas was redrawn.
    const int perRender = ReadsPerRender();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.value_or("cancel"));
        std::vector<rt::FileDialogRequest> requests;
        // Records each request and returns the case's answer instead of showing a dialog. nullopt
        // acts as a cancel.
        testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest& r) -> std::optional<rt::Text> {
            requests.push_back(r);
            return c.answer;
        });
        const int reads = clockReads();
        rt::ClickUnit(U(kBrowseButton));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].dialogType, 0);
        EXPECT_EQ(requests[0].filter, kPhotoFilter);
        EXPECT_EQ(rt::GetContent(U(kPhotoPathBox)), c.content);
        EXPECT_EQ(clockReads() - reads, c.answer ? perRender : 0);
        // Red anywhere on the canvas shows that the chosen photo is displayed.
        EXPECT_EQ(!pixels::BoundsOfColor(pixels::CanvasImage(U(kCanvas)), 0xff0000).isEmpty(), c.redShown);
    }
}

TEST_F(MainWindowTest, MakeSavesTheHiddenCanvasAsBmpOrWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string saved = dir.filePath("证书.bmp").toStdString();
    const std::string cancelled = dir.filePath("cancelled.bmp").toStdString();
    const std::string missingFolder = dir.filePath("no-such-folder/证书.bmp").toStdString();

    // A path in a folder that does not exist cannot be written. It must raise exactly one message
    // box that names the path.
    const struct {
        std::optional<std::string> answer;
        std::string path;  // the file that should, or should not, exist afterwards
        bool written;
        bool failureReported;
    } cases[] = {
        {saved, saved, true, false},
        {std::nullopt, cancelled, false, false},
        {missingFolder, missingFolder, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<rt::FileDialogRequest> requests;
        std::vector<rt::MessageBoxRequest> messages;
        testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest& r) -> std::optional<rt::Text> {
            requests.push_back(r);
            return c.answer;
        });
        testsupport::AnswerMessageBoxes([&](const rt::MessageBoxRequest& m) {
            messages.push_back(m);
            // Answers each message box with 1 and records it, so the failure box closes without
            // waiting for a person.
            return 1;
        });
        rt::ClickUnit(U(kMakeButton));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].dialogType, 1);
        EXPECT_EQ(requests[0].filter, kCertificateFilter);
        EXPECT_EQ(requests[0].defaultExtension, "bmp");
        EXPECT_EQ(rt::FileExists(c.path), c.written);
        if (c.written) {
            // Reads at most 1 << 22 bytes. The file must match the offscreen canvas's picture byte
            // for byte and decode as a 500 by 330 BMP.
            const auto bytes = rt::ReadRegularFile(c.path, 1 << 22);
            ASSERT_TRUE(bytes);
            EXPECT_EQ(*bytes, rt::GetCanvasPicture(offscreenCanvas));
            QImage image;
            ASSERT_TRUE(image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "BMP"));
            EXPECT_EQ(image.size(), QSize(500, 330));
        }
        ASSERT_EQ(messages.size(), c.failureReported ? 1u : 0u);
        if (c.failureReported) {
            EXPECT_NE(messages[0].message.find(c.path), std::string::npos);
        }
    }
}

TEST_F(MainWindowTest, BrowseAfterASaveKeepsTheBmpDefaultExtension)
{
    QTemporaryDir dir;
    std::vector<rt::FileDialogRequest> requests;
    testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest& r) -> std::optional<rt::Text> {
        requests.push_back(r);
        // Only the save dialog gets a path; the open dialog that follows is cancelled.
        return r.dialogType == 1 ? std::optional<rt::Text>(dir.filePath("a.bmp").toStdString()) : std::nullopt;
    });
    rt::ClickUnit(U(kMakeButton));
    rt::ClickUnit(U(kBrowseButton));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].dialogType, 0);
    EXPECT_EQ(requests[1].defaultExtension, "bmp");
}

// One dialog unit serves both buttons and keeps the last name chosen.
TEST_F(MainWindowTest, TheKeptNameIsOfferedOnlyByADialogOfItsKindWhoseFilterTakesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = QDir(dir.path()).absolutePath().toStdString();
    const struct {
        const char* what;
        std::string_view firstButton;
        std::string chosen;
        std::string_view thenButton;
        std::string proposed;
    } cases[] = {
        {"make after browsing a JPEG photo", kBrowseButton, folder + "/photo.jpg", kMakeButton, ""},
        {"make after browsing a BMP photo", kBrowseButton, folder + "/photo.bmp", kMakeButton, ""},
        {"make after a save", kMakeButton, folder + "/证书.bmp", kMakeButton, "证书.bmp"},
        {"browse after a save", kMakeButton, folder + "/证书.bmp", kBrowseButton, ""},
        {"browse after browsing", kBrowseButton, folder + "/photo.jpg", kBrowseButton, "photo.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one window, so the kept name is cleared first and each case starts from
        // an empty name.
        rt::SetFileName(U(kFileDialog), "");
        std::vector<rt::FileDialogRequest> requests;
        testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest& r) -> std::optional<rt::Text> {
            requests.push_back(r);
            // Only the first dialog is answered. The second is recorded and then cancelled.
            return requests.size() == 1 ? std::optional<rt::Text>(c.chosen) : std::nullopt;
        });
        rt::ClickUnit(U(c.firstButton));
        rt::ClickUnit(U(c.thenButton));
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].fileName, c.chosen);
        EXPECT_EQ(requests[1].folder, folder);  // the dialog opens where the kept name lies
        // A name is offered only when the dialog kind matches and its filter takes the file. A BMP
        // photo is not offered to make, and a save is not offered to browse.
        EXPECT_EQ(requests[1].proposedName, c.proposed);
    }
}

// What the person sees in the real dialogs.
TEST_F(MainWindowTest, TheDialogsShowTheKeptFolderTheOfferedNameAndEachFilterOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).absolutePath();
    const struct {
        const char* what;
        std::string_view firstButton;
        QString chosen;
        std::string_view thenButton;
        QString offered;
        QString fileType;
    } cases[] = {
        {"make after browsing a photo", kBrowseButton, folder + "/photo.jpg", kMakeButton, "", "图片文件(*.bmp)"},
        {"make after a save", kMakeButton, folder + "/证书.bmp", kMakeButton, "证书.bmp", "图片文件(*.bmp)"},
        {"browse after browsing", kBrowseButton, folder + "/photo.jpg", kBrowseButton, "photo.jpg",
         "图片文件(*.bmp;*.jpg;*.gif)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::SetFileName(U(kFileDialog), "");
        testsupport::AnswerFileDialogs(
            [&](const rt::FileDialogRequest&) { return std::optional<rt::Text>(c.chosen.toStdString()); });
        rt::ClickUnit(U(c.firstButton));
        testsupport::AnswerFileDialogs({});

        QString shownFolder, offered, fileType;
        QStringList fileTypes;
        testsupport::AnswerNextModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                shownFolder = dialog->directory().absolutePath();
                // Looks the widgets up by object name. If one is not found its value stays empty
                // and the matching expectation fails.
                if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) offered = edit->text();
                if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
                    for (int i = 0; i < types->count(); ++i) fileTypes << types->itemText(i);
            }
            modal->close();
        });
        rt::ClickUnit(U(c.thenButton));
        EXPECT_EQ(shownFolder.toStdString(), folder.toStdString());
        EXPECT_EQ(offered.toStdString(), c.offered.toStdString());
        // Joining with | lists every filter entry, so a filter shown twice would appear as a
        // repeated entry.
        EXPECT_EQ(fileTypes.join('|').toStdString(), c.fileType.toStdString());
    }
}

TEST_F(MainWindowTest, ReturnOnTheFocusedMakeOrBrowseButtonOpensItsDialog)
{
    const struct {
        std::string_view button;
        int dialogType;  // 1 save, 0 open
    } cases[] = {{kMakeButton, 1}, {kBrowseButton, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button));
        std::vector<int> asked;
        testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest& r) -> std::optional<rt::Text> {
            asked.push_back(r.dialogType);
            return std::nullopt;
        });
        // Gives the button tab focus and sends Return to it directly as a press and a release.
        // Exactly one dialog of the button's kind must be asked for.
        W(c.button)->setFocus(Qt::TabFocusReason);
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(W(c.button), &key);
        }
        EXPECT_EQ(asked, std::vector<int>{c.dialogType});
    }
}

}  // namespace
