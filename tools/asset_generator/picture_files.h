#pragma once
// Writers for the picture file formats the program embeds.

#include <QImage>
#include <QString>

enum class JpegKind { Baseline, Progressive };
enum class GifVersion { Gif87a, Gif89a };

// A three-component JFIF file of the given kind.
bool WriteJpeg(const QImage& image, const QString& path, JpegKind kind, int quality);

// One full-size, non-interlaced image with a 256-colour global table (the
// large flat colours kept exact, the rest by median cut); no extension
// blocks, so no transparent colour.
bool WriteGif(const QImage& image, const QString& path, GifVersion version);

// An uncompressed 24-bit BMP, bottom-up.
bool WriteBmp24(const QImage& image, const QString& path);

// An ICO holding one image: 24-bit colour with a 1-bit mask, where the mask is
// set for pixels whose alpha is below 128.
bool WriteIco24(const QImage& image, const QString& path);
