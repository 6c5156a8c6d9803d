/*
 * Joins every unit's text and list items of the main window and, when the installed faces cannot
 * cover them, shows the Chinese-font notice in a warning message box.
 */
#include "chinese_font_notice.h"

#include "dialogs.h"
#include "font_coverage.h"
#include "main_window.h"

#include <string>

namespace {

constexpr int kWarning = 0x30;

// Every caption, content and list item of the main window.
std::string MainWindowTexts()
{
    std::string texts;
    for (const rt::UnitDef& unit : MainWindow().units) {
        texts += unit.text;
        for (std::string_view item : unit.items) texts += item;
    }
    return texts;
}

}  // namespace

void NoticeMissingChineseFont()
{
    if (!rt::InstalledFacesCover(MainWindowTexts()))
        rt::ShowMessageBox(kChineseFontNotice, kWarning, kChineseFontNoticeTitle);
}
