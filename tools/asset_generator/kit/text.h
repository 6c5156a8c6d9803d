#pragma once
// Fonts, and text placed against the program's field places: labels and
// blanks on a field's line, centred, outlined, vertical and flowed text,
// glyphs as watermarks and emblems.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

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

// A big, faint glyph as a watermark.
void Watermark(QPainter& p, const QString& glyph, const QRectF& r, QFont font, QColor colour, double rotation = 0);

// A glyph drawn as a path with a vertical gradient and an outline.
void Emblem(QPainter& p, const QString& glyph, QPointF centre, double size, Face face, QColor top, QColor bottom,
            QColor outline);

}  // namespace kit
