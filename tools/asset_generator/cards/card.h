#pragma once
// A certificate as its design sees it: its row of the card table, its
// template, its colours and the layout's field places.

#include "cards/card_table.h"
#include "certificate_templates.h"
#include "kit/colour.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

// The program shows 330 rows of a background; taller ones are cut.
inline constexpr int kCanvasHeight = 330;

// The table's UTF-8 words as a QString.
QString Q(std::string_view s);

// The layout's field places by source; the second name is the sentence's blank.
struct Places {
    std::optional<QPoint> name, name2, sex, age, number, year, month, day, office;
};

struct Card {
    const CertificateTemplate& t;
    const CardRow& row;
    QString title;
    QColor primary, accent;
    int w, h, vh;  // vh: the height the program shows
    Places at;
    QRect box;  // the layout's photo box, empty for companion layouts
    std::uint32_t seed;

    QColor Ink() const { return kit::Mix(primary, Qt::black, 0.45); }
    QColor Rule() const { return kit::Mix(primary, Qt::white, 0.45); }
    QString Sentence() const { return Q(row.sentence); }
};

// The background of a template at its own pixel size, drawn by the design
// its row of the card table names.
QImage DrawCard(const CertificateTemplate& t);
