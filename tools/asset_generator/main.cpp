// Draws the built-in pictures into assets/ and two contact sheets of the
// backgrounds (blank and with a sample certificate written on them).
//
// usage: vellumo_asset_generator SOURCE_DIR

#include "cards/card.h"
#include "cards/checks.h"
#include "certificate_templates.h"
#include "picture_files.h"
#include "window_pictures.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>

#include <cstdio>

namespace {

// Cleared by Check on any failed write; main returns 1 when it is false, but only after every file
// has been attempted.
bool ok = true;

void Check(bool written, const QString& path)
{
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ok = false;
    }
}

// Any format other than ProgressiveJpeg maps to Baseline; main calls this only in its JPEG cases.
JpegKind KindOf(PictureFormat f)
{
    return f == PictureFormat::ProgressiveJpeg ? JpegKind::Progressive : JpegKind::Baseline;
}

bool FontsPresent()
{
    const QStringList families = QFontDatabase::families();
    bool all = true;
    // A family counts as present under its plain name or followed by a bracketed suffix, matched
    // as "Name [" with the name escaped; every missing family is reported before returning false.
    for (const char* f :
         {"AR PL UMing CN", "AR PL UKai CN", "Droid Sans Fallback", "C059", "Z003", "URW Gothic", "DejaVu Sans"})
        if (!families.contains(f) &&
            families.filter(QRegularExpression("^" + QRegularExpression::escape(f) + " \\[")).isEmpty()) {
            std::fprintf(stderr, "missing font family %s\n", f);
            all = false;
        }
    return all;
}

QImage Sheet(const std::vector<QImage>& cards, int columns, double scale)
{
    // Each cell is a 500×338 card scaled plus a 10-px gap, e.g. at scale 0.5 a cell is 260×179 and
    // seven columns make a sheet 7·260 + 10 = 1830 px wide; rows round up, so 15 cards in 7
    // columns take 3 rows.
    const int cw = static_cast<int>(500 * scale) + 10, ch = static_cast<int>(338 * scale) + 10;
    const int rows = (static_cast<int>(cards.size()) + columns - 1) / columns;
    QImage sheet(columns * cw + 10, rows * ch + 10, QImage::Format_RGB32);
    sheet.fill(QColor(0x55, 0x5a, 0x60));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        const QImage& img = cards[i];
        // Each image is drawn at its own size times scale, 10 px in from its cell's corner.
        p.drawImage(QRectF(10 + col * cw, 10 + row * ch, img.width() * scale, img.height() * scale), img);
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv)
{
    // Set before QGuiApplication is built so the tool runs without a display unless the caller
    // chooses a platform; the application must exist before fonts are queried.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR\n", argv[0]);
        return 2;
    }
    // Exit codes: 2 for wrong usage, 1 for missing fonts or a failed write, 0 otherwise.
    if (!FontsPresent()) return 1;
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString assets = root.filePath("assets");
    QDir().mkpath(assets + "/backgrounds");
    QDir().mkpath(assets + "/window");

    const QImage photo = DrawDefaultPhoto();
    Check(WriteJpeg(photo, assets + "/default_photo.jpg", JpegKind::Baseline, 95), "default_photo.jpg");

    std::vector<QImage> blank, filled;
    int problems = 0;
    for (const CertificateTemplate& t : CertificateTemplates()) {
        const QImage card = DrawCard(t);
        // Each template names its own background file, relative to assets/.
        const QString path = assets + "/" +
                             QString::fromUtf8(t.background.data(), static_cast<qsizetype>(t.background.size()));
        switch (t.format) {
        case PictureFormat::BaselineJpeg:
        case PictureFormat::ProgressiveJpeg:
            Check(WriteJpeg(card, path, KindOf(t.format), 88), path);
            break;
        case PictureFormat::Gif87a:
            Check(WriteGif(card, path, GifVersion::Gif87a), path);
            break;
        case PictureFormat::Gif89a:
            Check(WriteGif(card, path, GifVersion::Gif89a), path);
            break;
        }
        // Problems found by CheckBlanks are printed and counted but do not change the exit code.
        for (const QString& problem : CheckBlanks(card, t)) {
            std::fprintf(stderr, "%s\n", qPrintable(problem));
            ++problems;
        }
        // The sheets show the files as written, after compression.
        const QImage written(path);
        blank.push_back(written);
        filled.push_back(FillSample(written, t, photo));
    }

    const QString window = assets + "/window";
    Check(WriteJpeg(DrawWindowBackground(), window + "/background.jpg", JpegKind::Baseline, 85), "background.jpg");
    Check(WriteIco24(DrawIcon(), window + "/icon.ico"), "icon.ico");
    Check(WriteBmp24(DrawTitleBar(), window + "/title_bar.bmp"), "title_bar.bmp");
    const struct {
        const char* name;
        int width;
        int kind;
    } buttons[] = {{"minimise", 29, 0}, {"maximise", 26, 1}, {"close", 42, 2}};
    // Each button is written twice, normal and with the flag set, as name.bmp and name_over.bmp;
    // kind reaches DrawButton as 0, 1 or 2.
    for (const auto& b : buttons) {
        Check(WriteBmp24(DrawButton(b.width, b.kind, false), window + "/" + b.name + ".bmp"), b.name);
        Check(WriteBmp24(DrawButton(b.width, b.kind, true), window + "/" + b.name + "_over.bmp"), b.name);
    }
    Check(WriteBmp24(DrawUpdateEmblem(), window + "/update_emblem.bmp"), "update_emblem.bmp");

    Sheet(blank, 7, 0.5).save(root.filePath("contact-sheet.png"));
    Sheet(filled, 7, 0.5).save(root.filePath("contact-sheet-filled.png"));
    // Full-size sheets of six cards each for a closer look.
    for (std::size_t start = 0; start < filled.size(); start += 6) {
        // Slices of up to six filled cards; the index is zero-padded to two digits, so cards from
        // the thirteenth onward go to contact-sheet-filled-02.png.
        std::vector<QImage> part(filled.begin() + static_cast<long>(start),
                                 filled.begin() + static_cast<long>(std::min(filled.size(), start + 6)));
        Sheet(part, 2, 1.0)
            .save(root.filePath(QString("contact-sheet-filled-%1.png").arg(start / 6, 2, 10, QChar('0'))));
    }
    if (problems) std::fprintf(stderr, "%d blanks need attention\n", problems);
    return ok ? 0 : 1;
}
