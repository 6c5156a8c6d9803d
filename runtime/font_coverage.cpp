#include "font_coverage.h"

#include "qt_conversions.h"
#include "song_face.h"

#include <QFontMetrics>
#include <QList>
#include <QString>

namespace rt {

bool InstalledFacesCover(std::string_view text)
{
    // The metrics of a font that may merge: a character counts as covered
    // when the face or one of the system's stand-ins for it has a glyph.
    const QFontMetrics metrics(detail::SongFont(12));
    const QString s = detail::ToQ(text);
    for (const uint c : s.toUcs4())
        if (!QChar::isSpace(c) && !metrics.inFontUcs4(c)) return false;
    return true;
}

}  // namespace rt
