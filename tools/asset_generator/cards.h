#pragma once
// The 77 certificate backgrounds, drawn from the template table and the
// layouts' field places.

#include "certificate_templates.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

// The background of a template at its own pixel size.
QImage DrawCard(const CertificateTemplate& t);

// A text the program writes onto the background: its place and a sample.
struct FieldText {
    QRect rect;      // where a sample of typical length lands
    QString sample;
};
std::vector<FieldText> FieldTexts(const CertificateTemplate& t);

// Photo boxes drawn onto the background: the layout's, or the companion
// form's two partner photos.
std::vector<QRect> PhotoBoxes(const CertificateTemplate& t);

// The background with a sample certificate written on it, as the program
// would: the default photo in the boxes, the frames and the fields.
QImage FillSample(const QImage& background, const CertificateTemplate& t, const QImage& photo);

// Problems with a drawn background: a blank too dark for the field's text.
QStringList CheckBlanks(const QImage& background, const CertificateTemplate& t);
