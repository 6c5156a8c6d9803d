// Photo paths and files that are no pictures, or odd ones, and saves that
// cannot be written: none crashes, hangs or stops the render, and no save is
// half-written or fails without a word.

#include "built_in_pictures.h"
#include "canvas.h"
#include "canvas_globals.h"
#include "certificate_templates.h"
#include "command_line.h"
#include "dialogs.h"
#include "files.h"
#include "main_window.h"
#include "maker_addresses.h"
#include "pixels.h"
#include "service_doubles.h"
#include "user_actions.h"
#include "window_loading.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace main_units;

// The colour of every solid test picture here.
constexpr std::uint32_t kRed = 0xff0000;
// The colour the fields' text is drawn in; finding any of it shows that the render reached the
// text.
constexpr std::uint32_t kTextGrey = 0x606060;

// The general photo box of template 0.0, and its inside, clear of the frame.
const QRect kPhotoBox(388, 36, 72, 84);
// Two pixels in from kPhotoBox on every side (390 = 388 + 2, 68 = 72 - 4), so frame pixels never
// enter the comparison with the background.
const QRect kInsideFrame(390, 38, 68, 80);

void WriteFile(const std::string& path, const void* data, std::size_t size)
{
    // trunc drops any old content, so a shorter write leaves no tail of an earlier file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
void WriteFile(const std::string& path, const rt::ByteSet& bytes) { WriteFile(path, bytes.data(), bytes.size()); }
// An empty string_view makes a zero-byte file.
void WriteFile(const std::string& path, std::string_view text) { WriteFile(path, text.data(), text.size()); }

// Encodes in memory; the quality of 95 matters only to lossy formats such as JPEG.
rt::ByteSet Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return rt::ByteSet(bytes.begin(), bytes.end());
}

// A GIF whose screen and image claim 60000 x 60000 pixels, with a few bytes of data.
rt::ByteSet HugeGif()
{
    // clang-format off
    const std::uint8_t bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 0x60, 0xEA, 0x60, 0xEA, 0x80, 0, 0,  // screen 60000 x 60000, 2 colours
        0xff, 0, 0, 0, 0, 0xff,                                          // colour table
        0x2C, 0, 0, 0, 0, 0x60, 0xEA, 0x60, 0xEA, 0,                     // image 60000 x 60000
        2, 2, 0x44, 0x01, 0,                                             // a little LZW data
        0x3B,
    };
    // clang-format on
    return rt::ByteSet(std::begin(bytes), std::end(bytes));
}

// Compares the three 8-bit channels one by one. With the default 40, 0xe81008 is near 0xff0000:
// the differences are 23, 16 and 8. This lets the lossy colours of a JPEG pass.
bool NearColour(std::uint32_t got, std::uint32_t want, int tolerance = 40)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 0xff) - int((want >> shift) & 0xff)) > tolerance) return false;
    return true;
}

// The real main window on template 0.0, with the start page and the update
// information kept on this machine.
class RobustnessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // External commands are answered by a function that returns 0.
        testsupport::RunCommandsWith([](std::string_view, bool) { return 0; });
        testsupport::UseServers(maker::Servers{"http://127.0.0.1:9", "http://127.0.0.1:9", "http://127.0.0.1:9"});
        window = rt::LoadStartWindow(MainWindow());
        // Events queued while the start window loads are handled before any test acts on it.
        QApplication::processEvents();
        // Each message box is recorded and answered with 1, so a test can assert that none, or
        // exactly one, was shown.
        testsupport::AnswerMessageBoxes([this](const rt::MessageBoxRequest& m) {
            messages.push_back(m);
            return 1;
        });
    }

    void TearDown() override
    {
        rt::CloseWindow(window);
        // The global off-screen canvas is cleared so that nothing of this window carries into the
        // next test.
        offscreenCanvas = {};
        QApplication::processEvents();
    }

    rt::UnitRef U(std::string_view name) const { return rt::FindUnit(window, name); }
    std::string Path(const QString& name) const { return dir.filePath(name).toStdString(); }

    // Renders with a new name, then with the photo path: two renders, each presented.
    void RenderWith(const std::string& photoPath, const std::string& name)
    {
        rt::TypeText(U(kNameBox), name);
        rt::TypeText(U(kPhotoPathBox), photoPath);
    }

    static QImage Background()
    {
        // Converted to a fixed 32-bit format before its regions are compared with the rendered
        // canvas.
        const auto bytes = BuiltInPicture(FindTemplate(0, 0)->background);
        return QImage::fromData(bytes.data(), static_cast<int>(bytes.size())).convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir dir;
    rt::UnitRef window;
    std::vector<rt::MessageBoxRequest> messages;
};

// What the photo box must show for a case.
enum class Shown {
    Nothing,  // the background's placeholder stays in the box
    Red,      // the file's red picture fills the box
};

struct PhotoCase {
    const char* what;
    // Makes the file (or whatever it is) in the folder and returns the text for
    // the photo-path box.
    std::function<std::string(const QDir& folder)> make;
    // Red only for files that hold a whole readable red picture.
    Shown shown;
};

// Every path must give a render that finishes and is presented. A file that cannot be drawn leaves
// the background inside the box, a whole red picture fills it, and no message box may appear in
// any case.
TEST_F(RobustnessTest, NoPhotoPathStopsTheRenderAndAFileThatCannotBeDrawnShowsNothingOfItself)
{
    // A 400 x 300 red JPEG, larger than the box, so a whole one must be scaled to fit.
    const rt::ByteSet redJpeg = Encoded(
        [] {
            QImage i(400, 300, QImage::Format_RGB32);
            i.fill(QColor(0xff, 0, 0));
            return i;
        }(),
        "JPG");
    const rt::ByteSet redPng = pixels::SolidPicture(72, 84, kRed, "PNG");
    const rt::ByteSet redBmp = pixels::SolidPicture(144, 168, kRed, "BMP");

    const PhotoCase cases[] = {
        {"a folder", [](const QDir& d) { return d.path().toStdString(); }, Shown::Nothing},
        {"a device that never ends", [](const QDir&) { return std::string("/dev/zero"); }, Shown::Nothing},
        {"an empty file",
         [](const QDir& d) {
             WriteFile(d.filePath("empty.jpg").toStdString(), std::string_view());
             return d.filePath("empty.jpg").toStdString();
         },
         Shown::Nothing},
        {"a text file",
         [](const QDir& d) {
             WriteFile(d.filePath("notes.jpg").toStdString(),
                       std::string_view("#define width 72\n#define height 84\nnot a picture\n"));
             return d.filePath("notes.jpg").toStdString();
         },
         Shown::Nothing},
        {"a JPEG cut in half",
         [&redJpeg](const QDir& d) {
             // Half of the JPEG's bytes: the header is whole and the image data is cut.
             WriteFile(d.filePath("cut.jpg").toStdString(), redJpeg.data(), redJpeg.size() / 2);
             return d.filePath("cut.jpg").toStdString();
         },
         Shown::Nothing},
        {"a PNG named .jpg",
         [&redPng](const QDir& d) {
             // PNG bytes under a .jpg name, to check that the file's name alone does not decide
             // how it is read.
             WriteFile(d.filePath("really-a-png.jpg").toStdString(), redPng);
             return d.filePath("really-a-png.jpg").toStdString();
         },
         Shown::Nothing},
        {"a GIF claiming 60000 x 60000 pixels",
         [](const QDir& d) {
             WriteFile(d.filePath("huge.gif").toStdString(), HugeGif());
             return d.filePath("huge.gif").toStdString();
         },
         Shown::Nothing},
        {"a BMP cut short",
         [&redBmp](const QDir& d) {
             WriteFile(d.filePath("cut.bmp").toStdString(), redBmp.data(), redBmp.size() / 2);
             return d.filePath("cut.bmp").toStdString();
         },
         Shown::Nothing},
        {"a whole JPEG",
         [&redJpeg](const QDir& d) {
             WriteFile(d.filePath("whole.jpg").toStdString(), redJpeg);
             return d.filePath("whole.jpg").toStdString();
         },
         Shown::Red},
        {"a path with Chinese characters and spaces, trimmed",
         [&redBmp](const QDir& d) {
             // The folder's name, too, has Chinese characters and a space; the blanks around the
             // returned path must be trimmed.
             EXPECT_TRUE(d.mkpath("我的 照片"));
             const std::string path = d.filePath("我的 照片/证件 照.bmp").toStdString();
             WriteFile(path, redBmp);
             return "  " + path + "  ";
         },
         Shown::Red},
    };

    const QImage background = Background();
    ASSERT_FALSE(background.isNull());
    int turn = 0;
    for (const PhotoCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string photoPath = c.make(QDir(dir.path()));
        // The name differs on every turn ("Case 1", "Case 2", ...), so typing it is a change each
        // time.
        RenderWith(photoPath, "Case " + std::to_string(++turn));

        // The hidden canvas holds the render; the visible canvas must equal it exactly.
        const QImage hidden = pixels::CanvasImage(offscreenCanvas);
        // Presented: the visible canvas shows this render, fields and all.
        EXPECT_EQ(pixels::CanvasImage(U(kCanvas)), hidden);
        EXPECT_FALSE(pixels::BoundsOfColor(hidden, kTextGrey).isEmpty());
        // The frame in the canvas's pen.
        const std::uint32_t pen = rt::GetPenColor(offscreenCanvas);
        // One pixel midway down the left edge of the frame and one midway along its top edge.
        EXPECT_EQ(pixels::Rgb(hidden, kPhotoBox.left(), kPhotoBox.center().y()), pen);
        EXPECT_EQ(pixels::Rgb(hidden, kPhotoBox.center().x(), kPhotoBox.top()), pen);

        if (c.shown == Shown::Nothing) {
            // Only the inside of the frame is compared with the same area of the background, so
            // even a single drawn pixel fails the case.
            EXPECT_TRUE(pixels::DifferenceBounds(hidden.copy(kInsideFrame), background.copy(kInsideFrame)).isEmpty())
                << "something was drawn in the photo box";
        } else {
            // Two corners and the centre of the inside; a picture drawn only in part or left small
            // misses at least one of them.
            for (QPoint p : {kInsideFrame.topLeft(), kInsideFrame.center(), kInsideFrame.bottomRight()})
                EXPECT_TRUE(NearColour(pixels::Rgb(hidden, p.x(), p.y()), kRed)) << p.x() << "," << p.y();
        }
        // No picture object may stay alive after any case, whether it was drawn or not.
        EXPECT_EQ(rt::LivePictureCount(), 0);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(RobustnessTest, AFifoAsPhotoIsNeverRead)
{
    const std::string fifo = Path("photo.jpg");
    // 0600 lets only this user read and write the FIFO.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Held open for both ends, so that neither a blocking open nor a read can
    // wait; the picture's bytes wait in it.
    const int holder = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    const rt::ByteSet red = pixels::SolidPicture(72, 84, kRed, "BMP");
    // The whole BMP goes into the FIFO and stays buffered there, since nothing drains it.
    ASSERT_EQ(::write(holder, red.data(), red.size()), static_cast<ssize_t>(red.size()));

    RenderWith(fifo, "Fifo");

    int waiting = 0;
    // FIONREAD gives the number of bytes still buffered in the FIFO; if it still equals the
    // picture's size, the render took none of them.
    ASSERT_EQ(::ioctl(holder, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, static_cast<int>(red.size())) << "bytes were taken from the FIFO";
    const QImage hidden = pixels::CanvasImage(offscreenCanvas);
    // No red inside the photo box, since nothing of the FIFO was drawn.
    EXPECT_TRUE(pixels::BoundsOfColor(hidden, kRed, kPhotoBox).isEmpty());
    EXPECT_EQ(pixels::CanvasImage(U(kCanvas)), hidden);
    // The name's text is present, so the render went on past the photo.
    EXPECT_FALSE(pixels::BoundsOfColor(hidden, kTextGrey).isEmpty());
    ::close(holder);
}

// Makes writes past `bytes` fail for this process, for root too.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first, so a write past the limit fails with an error instead of the
    // signal ending the process. Only the soft limit is lowered, so the destructor can raise it
    // back up; the old limit and handler are kept for that.
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit is restored before the handler, so the default action of the signal never returns
    // while the low limit is still set.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

QStringList Entries(const QString& folder)
{
    // Hidden and system entries are listed too, so a temporary file left beside a save is seen.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A save over a 300000-byte file either leaves exactly the new picture or leaves every old byte,
// and no other file is left in the folder.
TEST_F(RobustnessTest, ASaveOverAnExistingFileReplacesItWholeOrLeavesItUntouched)
{
    const rt::ByteSet picture = rt::GetCanvasPicture(offscreenCanvas);
    // Over 4096 bytes, so the 4096-byte limit makes the write fail partway through.
    ASSERT_GT(picture.size(), 4096u);
    // The old content is 300000 bytes of 'o', so any mix of new and old bytes in the file fails
    // the comparison.
    const std::string old(300000, 'o');
    const struct {
        const char* what;
        std::optional<rlim_t> sizeLimit;  // writes past it fail
        bool replaced;
    } cases[] = {
        {"a save that can be written", std::nullopt, true},
        {"a save whose writing fails halfway", 4096, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const std::string target = folder.filePath("证书.bmp").toStdString();
        WriteFile(target, old);
        bool written = false;
        {
            // The limit holds only inside this block, so the read-back and the checks below run
            // without it.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit) limit.emplace(*c.sizeLimit);
            written = rt::WriteBytesToFile(target, picture);
        }
        EXPECT_EQ(written, c.replaced);
        // Reads back at most 4 MiB (1 << 22).
        const auto now = rt::ReadRegularFile(target, 1 << 22);
        ASSERT_TRUE(now);
        if (c.replaced) EXPECT_EQ(*now, picture);
        else EXPECT_EQ(std::string(now->begin(), now->end()), old);
        // Nothing written beside it is left behind.
        EXPECT_EQ(Entries(folder.path()), QStringList{"证书.bmp"});
    }
}

// Every target that cannot be written gives exactly one message naming it, creates no file, and
// leaves the folders as they were.
TEST_F(RobustnessTest, AFailedSaveIsReportedAndWritesNothing)
{
    // Root may write into folders without write permission, so the targets
    // fail for everyone: below a regular file, in a missing folder, in /proc,
    // an empty name, and past a file-size limit.
    WriteFile(Path("plain-file"), std::string_view("x"));
    const struct {
        const char* what;
        std::string name;
        std::optional<rlim_t> sizeLimit;
    } cases[] = {
        {"below a regular file", Path("plain-file/证书.bmp"), std::nullopt},
        {"in a missing folder", Path("no such folder/证书.bmp"), std::nullopt},
        {"in /proc", "/proc/vellumo-证书.bmp", std::nullopt},
        {"an empty name", "", std::nullopt},
        {"a disk that fills up", Path("full/证书.bmp"), 4096},
    };
    // The folder exists, so only the size limit can make that save fail.
    ASSERT_TRUE(QDir(dir.path()).mkpath("full"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the count below concerns this save alone.
        messages.clear();
        const QStringList before = Entries(dir.path());
        // The file dialog answers with the case's name, so the make button saves to it.
        testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest&) -> std::optional<rt::Text> { return c.name; });
        {
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit) limit.emplace(*c.sizeLimit);
            rt::ClickUnit(U(kMakeButton));
        }
        ASSERT_EQ(messages.size(), 1u);
        // For the empty name, find("") returns 0, so only the count of messages matters in that
        // case.
        EXPECT_NE(messages[0].message.find(c.name), std::string::npos);
        EXPECT_FALSE(rt::IsRegularFile(c.name));
        EXPECT_EQ(Entries(dir.path()), before);
        // The size-limited save must leave nothing behind in the folder it aimed at.
        EXPECT_TRUE(Entries(dir.filePath("full")).isEmpty());
    }
}

}  // namespace
