#pragma once
// Where the program's texts land on a background, and what a reader checks
// there: a sample certificate written on it, and blanks too dark to read.

#include "certificate_templates.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

// A text the program writes onto the background: its place and a sample.
struct FieldText {
    QRect rect;  // where a sample of typical length lands
    QString sample;
};
std::vector<FieldText> FieldTexts(const CertificateTemplate& t);

// The background with a sample certificate written on it, as the program
// would: the default photo in the boxes, the frames and the fields.
QImage FillSample(const QImage& background, const CertificateTemplate& t, const QImage& photo);

// Problems with a drawn background: a blank too dark for the field's text, a
// field that runs past the picture.
QStringList CheckBlanks(const QImage& background, const CertificateTemplate& t);
