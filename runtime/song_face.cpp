#include "song_face.h"

#include <QStringList>

namespace rt::detail {

QFont SongFont(int pixelSize, bool bold)
{
    // Song (Ming) faces first, AR PL UMing being the one the layout was made
    // with; the sans CJK faces only where none of them is installed.
    static const QStringList families{
        "AR PL UMing CN",      "AR PL UMing TW",      "AR PL UMing HK",   "AR PL New Sung",     "SimSun",
        "Noto Serif CJK SC",   "Source Han Serif SC", "Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Zen Hei",
        "WenQuanYi Micro Hei", "Droid Sans Fallback",
    };
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    // The window's platform draws these sizes without smoothing: the glyphs'
    // pixels are the text colour itself, not a blend of it.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// AR PL UMing's strikes: the ascent is seven eighths of the size, rounded, and
// a line is as high as the size.
int SongAscent(int pixelSize) { return (std::max(1, pixelSize) * 7 + 4) / 8; }

int SongLineSpacing(int pixelSize) { return std::max(1, pixelSize); }

}  // namespace rt::detail
