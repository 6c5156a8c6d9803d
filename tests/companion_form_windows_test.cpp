// The companion forms' own windows: every field captioned, no units overlapping.

#include "built_in_pictures.h"
#include "canvas.h"
#include "certificate_templates.h"
#include "companion_forms_fixture.h"
#include "companion_places.h"
#include "service_doubles.h"
#include "template_catalogue.h"
#include "unit_registry.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using rt::UnitKind;
using namespace testsupport;

// --- The forms' own windows ---

TEST(CompanionFormWindows, EveryFieldHasACaptionAndNoUnitsOverlap)
{
    // Only the window definitions are read; no window is loaded and no fixture is used.
    for (const FormCase& c : FormCases()) {
        SCOPED_TRACE(c.label);
        const rt::WindowDef& def = c.definition();
        // The definition's name must equal the form name in the places, since windows and their
        // units are found by that name.
        ASSERT_EQ(def.name, c.places->form);
        // The first unit is the window itself; its size bounds every other unit and its text is
        // the title.
        const rt::UnitDef& window = def.units.front();
        EXPECT_FALSE(window.text.empty()) << "a title";
        std::vector<const rt::UnitDef*> shown;
        // Index 1 onward skips the window unit; common dialog units take no part in the layout
        // check.
        for (std::size_t i = 1; i < def.units.size(); ++i)
            if (def.units[i].kind != UnitKind::CommonDialog) shown.push_back(&def.units[i]);
        std::map<std::string_view, int> editBoxes;
        for (const rt::UnitDef* u : shown) {
            const QRect r(u->left, u->top, u->width, u->height);
            // Each unit must lie wholly inside the window's client rectangle starting at (0, 0).
            EXPECT_TRUE(QRect(0, 0, window.width, window.height).contains(r)) << u->name << " inside the window";
            // Every pair is checked in both orders, so an overlap is reported under each of the
            // two names.
            for (const rt::UnitDef* other : shown)
                if (other != u) {
                    EXPECT_FALSE(r.intersects(QRect(other->left, other->top, other->width, other->height)))
                        << u->name << " overlaps " << other->name;
                }
            // Only edit boxes need a caption; other units end their check here.
            if (u->kind != UnitKind::EditBox) continue;
            // Counting by name catches two edit boxes sharing a name.
            ++editBoxes[u->name];
            int captions = 0;
            for (const rt::UnitDef* label : shown)
                if (label->kind == UnitKind::Label && !label->text.empty() && label->left + label->width <= u->left &&
                    label->top < u->top + u->height && label->top + label->height > u->top)
                    ++captions;
            EXPECT_EQ(captions, 1) << u->name << " has one caption at its left";
        }
        // Each initially listed box must occur once; a missing name reads as 0 and also adds a map
        // entry, so the size check below fails too.
        for (const auto& [unit, text] : c.initial) EXPECT_EQ(editBoxes[unit], 1) << unit;
        EXPECT_EQ(editBoxes.size(), c.initial.size());
    }
}

}  // namespace
