#pragma once
// Portrait placeholders, seals, guilloche, rosettes and laurels.

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>

namespace kit {

// The grey portrait placeholder: fills the box exactly, with a light ring
// of `ring` pixels around it.
void PhotoPlaceholder(QPainter& p, const QRect& box, int ring = 3, QColor ringColour = Qt::white);

// A round official seal: ring, text along the upper arc, a star or a
// character in the middle and a line of text below.
void Seal(QPainter& p, QPointF centre, double radius, QColor colour, const QString& arcText, const QString& middle,
          const QString& bottom, double rotationDegrees = -12);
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

// A laurel branch pair around a centre.
void Laurel(QPainter& p, QPointF centre, double radius, QColor colour);

}  // namespace kit
