// The fair start-up baseline: a bare Qt window of the main window's size that
// shows one line of Chinese text in the units' font, and loads the libraries
// the program loads (Qt Widgets, Gui and Core, and libcurl) without using them
// further.

#include "report_first_paint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <curl/curl.h>

int main(int argc, char** argv)
{
    // Referenced, so that the linker keeps libcurl among the libraries loaded at start.
    if (!curl_version_info(CURLVERSION_NOW)) return 1;
    QApplication app(argc, argv);
    QWidget window;
    window.resize(526, 566);
    QFont font;
    font.setFamilies({"AR PL UMing CN", "AR PL UMing TW", "Noto Sans CJK SC", "WenQuanYi Zen Hei", "DejaVu Sans"});
    font.setPixelSize(12);
    QLabel line("本软件已经有最新版本，欲更新请点击本提示！", &window);
    line.setFont(font);
    line.move(8, 8);
    FirstPaintReporter reporter([&line](QObject* o) { return o == &line; });
    line.installEventFilter(&reporter);
    window.show();
    return QApplication::exec();
}
