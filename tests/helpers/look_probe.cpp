// Starts the program as it starts, under the fonts and the platform that the
// environment gives (FONTCONFIG_FILE, QT_QPA_PLATFORM), optionally with a dark
// desktop palette set before the main window is made, and reports as
// "key<TAB>text" lines what the user sees:
//   family         the face that draws the window's texts
//   notice         a message box shown, as "title: message"
//   caption.height the height of the label with the 照片/姓名 captions
//   caption.line   each line of ink in that label, as "top,bottom"
//   caption.level  the 姓名 caption's first ink row and that of the name box's
//                  text, in window rows, as "caption,box"
//   field          a name or sex field of the first certificate, written in
//                  Chinese: "x,y<TAB>top,bottom" of its ink relative to (x, y)
//   look.UNIT      in a list's or box's text field (the open category list:
//                  look.popup) the field's colour and its darkest one, as
//                  their grey levels "field,text"
// Usage: vellumo_look_probe [dark] [hold=MILLISECONDS]

#include "canvas.h"
#include "canvas_globals.h"
#include "certificate_templates.h"
#include "command_line.h"
#include "dark_palette.h"
#include "dialogs.h"
#include "maker_addresses.h"
#include "program.h"
#include "program_entry.h"
#include "service_doubles.h"
#include "unit_registry.h"
#include "user_actions.h"
#include "window_loading.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace {

bool dark = false;
int holdMilliseconds = 300;

void Report(std::string_view key, const std::string& text)
{
    std::printf("%.*s\t%s\n", static_cast<int>(key.size()), key.data(), text.c_str());
    std::fflush(stdout);
}

rt::UnitRef Unit(std::string_view name) { return rt::FindUnit("MainWindow", name); }
QWidget* Widget(std::string_view name) { return rt::detail::WidgetOf(Unit(name)); }

QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Rows of an image that hold dark ink, grouped into runs: {top, bottom}.
std::vector<std::pair<int, int>> InkLines(const QImage& image)
{
    std::vector<std::pair<int, int>> lines;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) ink = qGray(image.pixel(x, y)) < 128;
        if (!ink) continue;
        if (!lines.empty() && lines.back().second == y - 1) lines.back().second = y;
        else lines.emplace_back(y, y);
    }
    return lines;
}

int FirstInkRow(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return y;
    return -1;
}

QRect InWindow(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

void ReportCaptions(QWidget* window)
{
    QWidget* label = Widget("标签1");
    Report("family", QFontInfo(label->font()).family().toStdString());
    Report("caption.height", std::to_string(label->height()));
    const auto lines = InkLines(Grab(label));
    for (const auto& [top, bottom] : lines) Report("caption.line", std::to_string(top) + "," + std::to_string(bottom));
    if (lines.size() < 2) return;
    const QImage shown = Grab(window);
    const QRect nameBox = InWindow(Widget("编辑框2")).adjusted(3, 3, -3, -3);
    Report("caption.level",
           std::to_string(InWindow(label).top() + lines[1].first) + "," + std::to_string(FirstInkRow(shown, nameBox)));
}

void ReportFields()
{
    rt::TypeText(Unit("编辑框2"), "李小龙");
    const rt::ByteSet bmp = rt::GetCanvasPicture(offscreenCanvas);
    const QImage canvas = QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
    for (const LayoutStep& step : FindTemplate(0, 0)->layout->steps) {
        if (step.kind != StepKind::WriteField || (step.source != FieldSource::Name && step.source != FieldSource::Sex))
            continue;
        int top = 99, bottom = -99;
        for (int y = step.y - 6; y <= step.y + 16; ++y)
            for (int x = step.x - 2; x <= step.x + 60; ++x)
                if (canvas.valid(x, y) && (canvas.pixel(x, y) & 0xffffff) == 0x606060) {
                    top = std::min(top, y - step.y);
                    bottom = std::max(bottom, y - step.y);
                }
        Report("field", std::to_string(step.x) + "," + std::to_string(step.y) + "\t" + std::to_string(top) + "," +
                            std::to_string(bottom));
    }
}

// The field's most frequent colour and its darkest, as grey levels.
std::string FieldLook(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y) & 0xffffff;
            ++counts[c];
            darkest = std::min(darkest, qGray(c));
        }
    QRgb field = 0;
    int most = 0;
    for (const auto& [c, n] : counts)
        if (n > most) most = n, field = c;
    return std::to_string(qGray(field)) + "," + std::to_string(darkest);
}

void ReportLooks(QWidget* window)
{
    rt::TypeText(Unit("编辑框1"), "photo.jpg");
    rt::TypeText(Unit("编辑框3"), "25");
    QApplication::processEvents();
    const QImage shown = Grab(window);
    for (std::string_view list : {"组合框3", "组合框2", "组合框1"})
        Report(std::string("look.") + std::string(list),
               FieldLook(shown, InWindow(Widget(list)).adjusted(3, 3, -24, -3)));
    for (std::string_view box : {"编辑框1", "编辑框2", "编辑框3"})
        Report(std::string("look.") + std::string(box), FieldLook(shown, InWindow(Widget(box)).adjusted(3, 3, -3, -3)));

    auto* categories = qobject_cast<QComboBox*>(Widget("组合框3"));
    categories->showPopup();
    QApplication::processEvents();
    QWidget* view = categories->view()->viewport();
    Report("look.popup", FieldLook(Grab(view), view->rect()));
    categories->hidePopup();
}

void ReportAndEnd()
{
    QWidget* window = rt::detail::WidgetOf(rt::FindWindow("MainWindow"));
    if (window) {
        ReportCaptions(window);
        ReportFields();
        ReportLooks(window);
    }
    rt::ExitProgram(window ? 0 : 3);
}

void Entry()
{
    if (dark) QApplication::setPalette(testsupport::DarkDesktopPalette());
    testsupport::InstallServiceDoubles();
    testsupport::RunCommandsWith([](std::string_view, bool) { return 0; });
    testsupport::UseServers(maker::Servers{"http://127.0.0.1:9", "http://127.0.0.1:9", "https://vellumo.test"});
    testsupport::AnswerMessageBoxes([](const rt::MessageBoxRequest& r) {
        std::string text = r.title + ": " + r.message;
        for (char& c : text)
            if (c == '\n') c = ' ';
        Report("notice", text);
        return 1;
    });
    QTimer::singleShot(holdMilliseconds, &ReportAndEnd);
    ProgramEntry();
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "dark") dark = true;
        else if (arg.starts_with("hold=")) holdMilliseconds = std::atoi(argv[i] + 5);
    }
    return rt::StartProgram(argc, argv, &Entry);
}
