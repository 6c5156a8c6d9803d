#pragma once
// Parts several designs share: the paper, the motif's medallion, labelled
// blanks, the certifying sentence, the date and number lines and the
// issuer's seal.

#include "cards/card.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <numbers>

inline constexpr double kPi = std::numbers::pi;

inline const QColor kSealRed(0xd0, 0x1c, 0x1c);

QColor Alpha(QColor c, int a);

// The name of the template's category in the catalogue.
QString CategoryOf(const CertificateTemplate& t);

// A motif that is a CJK character, drawn in the brush face; others are signs.
bool IsWideGlyph(const QString& s);

// The paper colour with a faint fibre texture.
void PaperGround(QPainter& p, const Card& c, QColor paper);

void EmblemGlyph(QPainter& p, const QString& glyph, QPointF centre, double size, QColor top, QColor bottom,
                 QColor outline);

// A round medallion with the motif.
void Medallion(QPainter& p, QPointF centre, double r, QColor fill, QColor ring, const QString& glyph,
               QColor glyphColour, std::uint32_t seed);

// Corner marks `gap` pixels outside a photo box.
void Corners(QPainter& p, const QRect& box, int gap, int len, QColor colour);

// Where a label before a field ends: a full-width colon or character carries
// its own space, a Latin label ends at its last stroke and needs a space.
int LabelEnd(const QString& label, QPoint field);

// Label before a field and the line under its blank.
void LabelledBlank(QPainter& p, const QString& label, QPoint at, int blankEnd, const QFont& font, QColor ink,
                   QColor rule, bool underline = true);

// The certifying sentence: opening words ending before the second name's
// blank, the blank, then the rest of the sentence. Returns the next line's top.
int Sentence(QPainter& p, const QString& opening, QPoint blank, int blankWidth, const QString& rest, int left,
             int right, int step, int maxLines, const QFont& font, QColor ink, QColor rule);

// The date's label and dotted line, and the number's labelled blank.
void DateAndNumber(QPainter& p, const Card& c, const QString& dateLabel, const QString& numberLabel, const QFont& font,
                   QColor ink, QColor rule);

// The issuer's name under its caption with the seal at its end: the seal's
// ring only touches the name's last character, so the name stays legible.
// Name and seal together are centred in the width.
void IssuerWithSeal(QPainter& p, const Card& c, QPointF issuerCentre, double width, QColor ink, double sealRadius,
                    QColor sealColour);
