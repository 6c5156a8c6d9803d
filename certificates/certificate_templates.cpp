/*
 * A fixed table of certificate templates, one row per (category, index) pair, each naming the
 * layout to run, the built-in background picture, its encoding and its recorded width and height.
 * CertificateTemplates hands out the whole table as a read-only span in table order. FindTemplate
 * first bounds the index by TemplateCount from the catalogue, then scans the table for the
 * matching pair. Rows share layouts: most use CommonCardLayout, while categories 9 to 12 each use
 * one special layout throughout. The catalogue's counts and this table must agree, or a listed
 * template cannot be found.
 */
#include "certificate_templates.h"

#include "layouts.h"
#include "template_catalogue.h"

#include <array>

namespace {

using F = PictureFormat;
// Short aliases keep each row on one line; GIF87 and GIF89 mark the two GIF versions, and PJPG
// marks the one progressive JPEG, background 5-4.
constexpr auto JPG = F::BaselineJpeg;
constexpr auto PJPG = F::ProgressiveJpeg;
constexpr auto GIF87 = F::Gif87a;
constexpr auto GIF89 = F::Gif89a;

// Each category has six rows except category 8, which stops at index 4, so 12 × 6 + 5 = 77. Most
// backgrounds are 500 × 316; the exceptions are 1-3 at 458 × 292, 3-4 at 498 × 314, 7-5 at 447 ×
// 316, all of category 9 at 500 × 338, and 4-2, 4-4 and all of categories 11 and 12 at 500 × 331.
// More rows than 77 fail to compile, but fewer leave trailing rows value-initialized, with a null
// layout and an empty background name, and CertificateTemplates would hand those out.
const std::array<CertificateTemplate, 77> kTemplates = {{
    {0, 0, &MiscellanyCardLayout, "backgrounds/0-0.jpg", JPG, 500, 316},
    {0, 1, &MiscellanyCardLayout, "backgrounds/0-1.jpg", JPG, 500, 316},
    {0, 2, &MiscellanyCardLayout, "backgrounds/0-2.jpg", JPG, 500, 316},
    {0, 3, &MiscellanyCardLayout, "backgrounds/0-3.jpg", JPG, 500, 316},
    {0, 4, &MiscellanyCardLayout, "backgrounds/0-4.jpg", JPG, 500, 316},
    {0, 5, &MiscellanyCardLayout, "backgrounds/0-5.jpg", JPG, 500, 316},

    {1, 0, &GirlCardLayout, "backgrounds/1-0.jpg", JPG, 500, 316},
    {1, 1, &GirlCardLayout, "backgrounds/1-1.jpg", JPG, 500, 316},
    {1, 2, &GirlCardLayout, "backgrounds/1-2.jpg", JPG, 500, 316},
    {1, 3, &DanceCardLayout, "backgrounds/1-3.jpg", JPG, 458, 292},
    {1, 4, &GirlCardLayout, "backgrounds/1-4.gif", GIF87, 500, 316},
    {1, 5, &GirlCardLayout, "backgrounds/1-5.jpg", JPG, 500, 316},

    {2, 0, &CommonCardLayout, "backgrounds/2-0.jpg", JPG, 500, 316},
    {2, 1, &CommonCardLayout, "backgrounds/2-1.jpg", JPG, 500, 316},
    {2, 2, &CommonCardLayout, "backgrounds/2-2.jpg", JPG, 500, 316},
    {2, 3, &CommonCardLayout, "backgrounds/2-3.jpg", JPG, 500, 316},
    {2, 4, &CommonCardLayout, "backgrounds/2-4.jpg", JPG, 500, 316},
    {2, 5, &CommonCardLayout, "backgrounds/2-5.gif", GIF87, 500, 316},

    {3, 0, &MarriageCardLayout, "backgrounds/3-0.jpg", JPG, 500, 316},
    {3, 1, &CommonCardLayout, "backgrounds/3-1.jpg", JPG, 500, 316},
    {3, 2, &CommonCardLayout, "backgrounds/3-2.jpg", JPG, 500, 316},
    {3, 3, &CommonCardLayout, "backgrounds/3-3.jpg", JPG, 500, 316},
    {3, 4, &DivorceCardLayout, "backgrounds/3-4.jpg", JPG, 498, 314},
    {3, 5, &CommonCardLayout, "backgrounds/3-5.jpg", JPG, 500, 316},

    {4, 0, &CommonCardLayout, "backgrounds/4-0.jpg", JPG, 500, 316},
    {4, 1, &CommonCardLayout, "backgrounds/4-1.jpg", JPG, 500, 316},
    {4, 2, &CommonCardLayout, "backgrounds/4-2.jpg", JPG, 500, 331},
    {4, 3, &CommonCardLayout, "backgrounds/4-3.jpg", JPG, 500, 316},
    {4, 4, &CommonCardLayout, "backgrounds/4-4.jpg", JPG, 500, 331},
    {4, 5, &CommonCardLayout, "backgrounds/4-5.gif", GIF87, 500, 316},

    {5, 0, &CommonCardLayout, "backgrounds/5-0.gif", GIF87, 500, 316},
    {5, 1, &CommonCardLayout, "backgrounds/5-1.jpg", JPG, 500, 316},
    {5, 2, &CommonCardLayout, "backgrounds/5-2.gif", GIF87, 500, 316},
    {5, 3, &CommonCardLayout, "backgrounds/5-3.jpg", JPG, 500, 316},
    {5, 4, &CommonCardLayout, "backgrounds/5-4.jpg", PJPG, 500, 316},
    {5, 5, &CommonCardLayout, "backgrounds/5-5.jpg", JPG, 500, 316},

    {6, 0, &CommonCardLayout, "backgrounds/6-0.jpg", JPG, 500, 316},
    {6, 1, &CommonCardLayout, "backgrounds/6-1.jpg", JPG, 500, 316},
    {6, 2, &CommonCardLayout, "backgrounds/6-2.gif", GIF89, 500, 316},
    {6, 3, &CommonCardLayout, "backgrounds/6-3.jpg", JPG, 500, 316},
    {6, 4, &CommonCardLayout, "backgrounds/6-4.jpg", JPG, 500, 316},
    {6, 5, &CommonCardLayout, "backgrounds/6-5.jpg", JPG, 500, 316},

    {7, 0, &CommonCardLayout, "backgrounds/7-0.jpg", JPG, 500, 316},
    {7, 1, &CommonCardLayout, "backgrounds/7-1.jpg", JPG, 500, 316},
    {7, 2, &CommonCardLayout, "backgrounds/7-2.jpg", JPG, 500, 316},
    {7, 3, &CommonCardLayout, "backgrounds/7-3.jpg", JPG, 500, 316},
    {7, 4, &CommonCardLayout, "backgrounds/7-4.jpg", JPG, 500, 316},
    {7, 5, &GraduationCardLayout, "backgrounds/7-5.jpg", JPG, 447, 316},

    {8, 0, &AgentCardLayout, "backgrounds/8-0.jpg", JPG, 500, 316},
    {8, 1, &CommonCardLayout, "backgrounds/8-1.jpg", JPG, 500, 316},
    {8, 2, &CommonCardLayout, "backgrounds/8-2.gif", GIF89, 500, 316},
    {8, 3, &RedMemberCardLayout, "backgrounds/8-3.jpg", JPG, 500, 316},
    {8, 4, &GreenMemberCardLayout, "backgrounds/8-4.jpg", JPG, 500, 316},

    {9, 0, &MartialSectCardLayout, "backgrounds/9-0.jpg", JPG, 500, 338},
    {9, 1, &MartialSectCardLayout, "backgrounds/9-1.jpg", JPG, 500, 338},
    {9, 2, &MartialSectCardLayout, "backgrounds/9-2.jpg", JPG, 500, 338},
    {9, 3, &MartialSectCardLayout, "backgrounds/9-3.jpg", JPG, 500, 338},
    {9, 4, &MartialSectCardLayout, "backgrounds/9-4.jpg", JPG, 500, 338},
    {9, 5, &MartialSectCardLayout, "backgrounds/9-5.jpg", JPG, 500, 338},

    {10, 0, &DegreeCardLayout, "backgrounds/10-0.jpg", JPG, 500, 316},
    {10, 1, &DegreeCardLayout, "backgrounds/10-1.jpg", JPG, 500, 316},
    {10, 2, &DegreeCardLayout, "backgrounds/10-2.jpg", JPG, 500, 316},
    {10, 3, &DegreeCardLayout, "backgrounds/10-3.jpg", JPG, 500, 316},
    {10, 4, &DegreeCardLayout, "backgrounds/10-4.jpg", JPG, 500, 316},
    {10, 5, &DegreeCardLayout, "backgrounds/10-5.jpg", JPG, 500, 316},

    {11, 0, &ZodiacCardLayout, "backgrounds/11-0.jpg", JPG, 500, 331},
    {11, 1, &ZodiacCardLayout, "backgrounds/11-1.jpg", JPG, 500, 331},
    {11, 2, &ZodiacCardLayout, "backgrounds/11-2.jpg", JPG, 500, 331},
    {11, 3, &ZodiacCardLayout, "backgrounds/11-3.jpg", JPG, 500, 331},
    {11, 4, &ZodiacCardLayout, "backgrounds/11-4.jpg", JPG, 500, 331},
    {11, 5, &ZodiacCardLayout, "backgrounds/11-5.jpg", JPG, 500, 331},

    {12, 0, &ZodiacCardLayout, "backgrounds/12-0.jpg", JPG, 500, 331},
    {12, 1, &ZodiacCardLayout, "backgrounds/12-1.jpg", JPG, 500, 331},
    {12, 2, &ZodiacCardLayout, "backgrounds/12-2.jpg", JPG, 500, 331},
    {12, 3, &ZodiacCardLayout, "backgrounds/12-3.jpg", JPG, 500, 331},
    {12, 4, &ZodiacCardLayout, "backgrounds/12-4.jpg", JPG, 500, 331},
    {12, 5, &ZodiacCardLayout, "backgrounds/12-5.jpg", JPG, 500, 331},
}};

}  // namespace

// The std::array converts to the span implicitly, and the span points into static storage, so it
// stays valid for the whole run.
std::span<const CertificateTemplate> CertificateTemplates() { return kTemplates; }

// Returns a pointer into the static table, never a copy, so it may be kept for the life of the
// program.
const CertificateTemplate* FindTemplate(int category, int index)
{
    // The bound comes from the catalogue, not from this table: an index the catalogue allows but
    // the table lacks, such as 8-5 if TemplateCount(8) were 6, passes this check and falls through
    // the scan to nullptr.
    if (index < 0 || index >= TemplateCount(category)) return nullptr;
    // Linear scan over all 77 rows in category, then index order; the first row with both numbers
    // equal wins.
    for (const CertificateTemplate& t : kTemplates)
        if (t.category == category && t.index == index) return &t;
    return nullptr;
}
