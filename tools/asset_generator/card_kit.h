#pragma once
// Drawing helpers shared by the certificate designs: fonts, labels and blanks
// placed against the program's field places, portrait placeholders, seals,
// guilloche and other ornaments.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

#include <cstdint>

namespace kit {

enum class Face {
    Ming,    // AR PL UMing: the program's own face, for labels and sentences
    Kai,     // AR PL UKai: brush script for titles and seals
    Sans,    // Droid Sans Fallback
    Serif,   // C059 (Latin)
    Script,  // Z003 (Latin)
    Gothic,  // URW Gothic (Latin)
    Symbol,  // DejaVu Sans: dingbats and signs
};

QFont Font(Face face, double pixelSize, bool bold = false);

// A full-width character (CJK and its punctuation), which carries its own
// space at either side.
bool IsWide(QChar c);

// The program writes its fields in a 13-px face with the text's top-left
// corner at the field's point; these place other text on the same line.
inline constexpr int kFieldHeight = 13;
double FieldBaseline(int fieldTop, const QFont& font);

// Text ending at xRight, on the line of the field whose top is fieldTop.
void LabelBefore(QPainter& p, const QString& text, int xRight, int fieldTop, const QFont& font, QColor colour);
// Text starting at x on the line of the field whose top is fieldTop.
void TextOnLine(QPainter& p, const QString& text, double x, int fieldTop, const QFont& font, QColor colour);
// The line under a blank from x1 to x2.
void Underline(QPainter& p, int x1, int x2, int fieldTop, QColor colour, bool dotted = false);

// Text centred in a rectangle, shrunk until it fits its width.
void CentredText(QPainter& p, const QString& text, const QRectF& r, QFont font, QColor colour);
// Text with a soft outline for titles on busy grounds.
void OutlinedText(QPainter& p, const QString& text, const QRectF& r, QFont font, QColor fill, QColor outline,
                  double outlineWidth);
// Glyphs one above the other, centred on x, between top and bottom.
void VerticalText(QPainter& p, const QString& text, double x, double top, double bottom, QFont font, QColor colour);

// Flows text into lines: the first line from firstX, the others from x, all
// ending by right; returns the top of the line after the last one.
int FlowText(QPainter& p, const QString& text, int firstX, int x, int right, int firstTop, int lineStep,
             const QFont& font, QColor colour, int maxLines = 99);

// The grey portrait placeholder: fills the box exactly, with a light ring
// of `ring` pixels around it.
void PhotoPlaceholder(QPainter& p, const QRect& box, int ring = 3, QColor ringColour = Qt::white);

// A round official seal: ring, text along the upper arc, a star or a
// character in the middle and a line of text below.
void Seal(QPainter& p, QPointF centre, double radius, QColor colour, const QString& arcText,
          const QString& middle, const QString& bottom, double rotationDegrees = -12);
// A square seal with two to four characters.
void SquareSeal(QPainter& p, QPointF centre, double size, QColor colour, const QString& text);

// Guilloche: a band of interlaced sine curves.
void GuillocheBand(QPainter& p, const QRectF& r, QColor colour, int strands, double waves, double phase,
                   double width = 0.6);
// A rosette of epicycloid-like curves.
void Rosette(QPainter& p, QPointF centre, double r1, double r2, int petals, QColor colour, double width = 0.5,
             int curves = 10);
// A rectangle of guilloche bands: a security border.
void GuillocheBorder(QPainter& p, const QRectF& outer, double band, QColor colour, int strands, double waves);

// Ground patterns over a rectangle, drawn with the given colour.
enum class Pattern {
    Waves, Dots, Stripes, Hearts, Stars, Hexagons, Bubbles, Checks, Rays, Scales, Clouds, Grid, Notes, Flowers,
    Leaves, Bricks, Diamonds, Zigzag, Circuits, Confetti,
};
void FillPattern(QPainter& p, const QRectF& r, Pattern pattern, QColor colour, std::uint32_t seed);

// A big, faint glyph as a watermark.
void Watermark(QPainter& p, const QString& glyph, const QRectF& r, QFont font, QColor colour, double rotation = 0);

// A glyph drawn as a path with a vertical gradient and an outline.
void Emblem(QPainter& p, const QString& glyph, QPointF centre, double size, Face face, QColor top, QColor bottom,
            QColor outline);

// A laurel branch pair around a centre.
void Laurel(QPainter& p, QPointF centre, double radius, QColor colour);

// Mixes two colours; t = 0 gives a.
QColor Mix(QColor a, QColor b, double t);

// A small deterministic random source for the patterns.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    std::uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() % 100000) / 100000.0; }

private:
    std::uint32_t state_;
};

}  // namespace kit
