#pragma once
// Every valid template identifier with its background picture and layout.

#include "layout_step.h"

#include <span>
#include <string_view>

enum class PictureFormat {
    BaselineJpeg,
    ProgressiveJpeg,
    Gif87a,
    Gif89a,
};

struct CertificateTemplate {
    int category;
    int index;
    const TemplateLayout* layout;
    std::string_view background;  // name of the built-in picture
    PictureFormat format;
    int width;
    int height;
};

// The 77 templates in category order, then template order.
std::span<const CertificateTemplate> CertificateTemplates();

// The template c.t, or nullptr when (c, t) is no valid identifier.
const CertificateTemplate* FindTemplate(int category, int index);
