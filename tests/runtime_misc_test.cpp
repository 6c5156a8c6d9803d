// Floating point, the file dialog's answers and whole-file writes.

#include "common_dialog_unit.h"
#include "dialogs.h"
#include "files.h"
#include "float_env.h"
#include "service_doubles.h"
#include "window_loading.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace {

TEST(FloatingPoint, DivisionByZeroGivesInfinityOrNanWithoutTrapping)
{
    // Resets the environment first, so the results below do not depend on what earlier code set;
    // volatile keeps the divisions at run time.
    rt::ResetFloatingPointEnvironment();
    volatile double zero = 0.0;
    EXPECT_TRUE(std::isinf(1.0 / zero));
    EXPECT_TRUE(std::isnan(zero / zero));
}

// Fractions are cut toward zero, NaN gives 0, and values out of range, such as infinity or 1e12,
// stop at the int32 limits.
TEST(FloatingPoint, ConversionsTruncateTowardZero)
{
    const struct {
        double in;
        std::int32_t out;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {526.0, 526},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<std::int32_t>::max()},
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<std::int32_t>::min()},
        {1e12, std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::TruncateToInt(c.in), c.out) << c.in;
}

// A window with one common dialog. Its filter holds a description and a pattern list separated by
// '|'. The definition is static, so it lives as long as any window loaded from it.
const rt::WindowDef& DialogWindow()
{
    // clang-format off
    static const rt::WindowDef def{"DialogTestWindow", {
        {.name = "DialogTestWindow", .kind = rt::UnitKind::Window, .width = 100, .height = 100},
        {.name = "dialog", .kind = rt::UnitKind::CommonDialog, .parent = "DialogTestWindow",
         .filter = "图片文件(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif"},
    }};
    // clang-format on
    return def;
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh window and its dialog unit.
        window = rt::LoadWindow(DialogWindow());
        dialog = rt::FindUnit(window, "dialog");
    }
    void TearDown() override
    {
        rt::CloseWindow(window);
        QApplication::processEvents();
    }
    rt::UnitRef window, dialog;
};

// Confirming stores the answer as the file name. Cancelling returns false and keeps the last name,
// and the next dialog opens on that name.
TEST_F(FileDialogTest, ConfirmedNameLandsInFileNameAndCancelKeepsIt)
{
    std::vector<rt::FileDialogRequest> seen;
    std::optional<rt::Text> answer = "/tmp/photo.jpg";
    testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest& r) {
        seen.push_back(r);
        return answer;
    });
    EXPECT_TRUE(rt::ShowFileDialog(dialog));
    EXPECT_EQ(rt::GetFileName(dialog), "/tmp/photo.jpg");
    // An empty optional is the answer for Cancel.
    answer.reset();
    EXPECT_FALSE(rt::ShowFileDialog(dialog));
    EXPECT_EQ(rt::GetFileName(dialog), "/tmp/photo.jpg");
    ASSERT_EQ(seen.size(), 2u);
    // No type was set in this test, so 0 is the dialog's type when none is set.
    EXPECT_EQ(seen[0].dialogType, 0);
    EXPECT_EQ(seen[0].filter, "图片文件(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif");
    EXPECT_EQ(seen[1].fileName, "/tmp/photo.jpg");  // the dialog opens on the last name
}

// Type 1 with the default extension "bmp": "/tmp/证书" becomes "/tmp/证书.bmp", while names that
// already have an extension, .bmp or .png, stay as they are.
TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionOnlyToANameWithout)
{
    rt::SetDialogType(dialog, 1);
    rt::SetDefaultExtension(dialog, "bmp");
    const struct {
        const char* chosen;
        const char* kept;
    } cases[] = {{"/tmp/证书", "/tmp/证书.bmp"}, {"/tmp/a.bmp", "/tmp/a.bmp"}, {"/tmp/a.png", "/tmp/a.png"}};
    for (const auto& c : cases) {
        // Each case installs its own answer, which replaces the one before.
        testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest&) { return std::optional<rt::Text>(c.chosen); });
        ASSERT_TRUE(rt::ShowFileDialog(dialog));
        EXPECT_EQ(rt::GetFileName(dialog), c.kept);
    }
}

TEST(WholeFileWrite, ReplacesTheFileWholeAndReportsFailure)
{
    QTemporaryDir dir;
    const rt::Text path = QDir(dir.path()).filePath("证书 1.bmp").toStdString();
    ASSERT_TRUE(rt::WriteBytesToFile(path, rt::ByteSet(1000, 'a')));
    // The second, shorter write must replace all 1000 bytes, leaving exactly 'b', 'c' and no tail.
    ASSERT_TRUE(rt::WriteBytesToFile(path, rt::ByteSet{'b', 'c'}));
    auto bytes = rt::ReadRegularFile(path, 1 << 20);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (rt::ByteSet{'b', 'c'}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // nothing left beside it

    // A missing folder and an empty name both return false.
    EXPECT_FALSE(rt::WriteBytesToFile(QDir(dir.path()).filePath("missing/x.bmp").toStdString(), rt::ByteSet{1}));
    EXPECT_FALSE(rt::WriteBytesToFile("", rt::ByteSet{1}));
}

TEST(WholeFileRead, OnlyRegularFilesWithinTheLimit)
{
    QTemporaryDir dir;
    const rt::Text file = QDir(dir.path()).filePath("f").toStdString();
    ASSERT_TRUE(rt::WriteBytesToFile(file, rt::ByteSet(10, 'x')));
    // The limit counts the file's size and allows it to be equal: 10 bytes pass a limit of 10 but
    // not one of 9.
    EXPECT_TRUE(rt::ReadRegularFile(file, 10));
    EXPECT_FALSE(rt::ReadRegularFile(file, 9));
    // A folder, a device and a missing file are each refused, whatever the limit.
    EXPECT_FALSE(rt::ReadRegularFile(dir.path().toStdString(), 1 << 20));
    EXPECT_FALSE(rt::ReadRegularFile("/dev/zero", 1 << 20));
    EXPECT_FALSE(rt::ReadRegularFile(file + ".missing", 1 << 20));
}

}  // namespace
