#pragma once
// Where the three companion forms write onto the certificate canvas: each text
// write with the unit it reads, and the two partner photos' boxes and frames of
// the marriage and divorce forms. Pure data, in the order the forms write.

#include "companion_form_names.h"

#include <array>
#include <span>
#include <string_view>

// What a form's text write reads: one of the form's edit boxes, or the
// certificate number "10254".
enum class CompanionSource {
    EditBox,
    IssueNumber,
};

struct CompanionTextPlace {
    CompanionSource source;
    std::string_view unit;  // the form's edit box read, empty for the number
    int x;                  // top-left corner of the text
    int y;
};

struct CompanionPhotoPlace {
    std::string_view pathUnit;                         // the edit box holding the photo path
    int left, top, width, height;                      // the box the photo is stretched into
    int frameLeft, frameTop, frameRight, frameBottom;  // the outline drawn after it
};

struct CompanionFormPlaces {
    std::string_view form;  // the form's window name
    std::span<const CompanionTextPlace> writes;
    std::span<const CompanionPhotoPlace> photos;  // drawn by the confirm button
};

// The edit boxes of the forms, by what they hold.
namespace game_card_units {
inline constexpr std::string_view kNickname = "编辑框1";
inline constexpr std::string_view kGameId = "编辑框2";
inline constexpr std::string_view kGameZone = "编辑框3";
inline constexpr std::string_view kSlogan = "编辑框4";
}  // namespace game_card_units

namespace partner_units {
inline constexpr std::string_view kManName = "编辑框1";
inline constexpr std::string_view kManAge = "编辑框2";
inline constexpr std::string_view kWomanAge = "编辑框3";
inline constexpr std::string_view kWomanName = "编辑框4";
inline constexpr std::string_view kManPhotoPath = "编辑框5";
inline constexpr std::string_view kWomanPhotoPath = "编辑框6";
}  // namespace partner_units

namespace companion_places_detail {

using enum CompanionSource;
using namespace game_card_units;
using namespace partner_units;

inline constexpr std::array<CompanionTextPlace, 4> kGameCardWrites{{
    {EditBox, kNickname, 162, 145},
    {EditBox, kGameId, 162, 165},
    {EditBox, kGameZone, 162, 185},
    {EditBox, kSlogan, 162, 205},
}};

inline constexpr std::array<CompanionTextPlace, 7> kMarriageWrites{{
    {EditBox, kManName, 160, 112},
    {EditBox, kManAge, 160, 130},
    {EditBox, kWomanName, 160, 155},
    {EditBox, kWomanAge, 160, 173},
    {IssueNumber, "", 350, 275},
    {EditBox, kManName, 100, 202},    // the sentence's first blank
    {EditBox, kWomanName, 175, 202},  // the sentence's second blank
}};

inline constexpr std::array<CompanionPhotoPlace, 2> kMarriagePhotos{{
    {kManPhotoPath, 275, 103, 70, 82, 275, 103, 345, 185},    // man
    {kWomanPhotoPath, 345, 103, 70, 82, 345, 103, 415, 185},  // woman
}};

inline constexpr std::array<CompanionTextPlace, 7> kDivorceWrites{{
    {EditBox, kManName, 166, 90},
    {EditBox, kManAge, 166, 115},
    {EditBox, kWomanName, 369, 90},
    {EditBox, kWomanAge, 369, 115},
    {IssueNumber, "", 350, 255},
    {EditBox, kManName, 100, 181},
    {EditBox, kWomanName, 170, 181},
}};

inline constexpr std::array<CompanionPhotoPlace, 2> kDivorcePhotos{{
    {kManPhotoPath, 50, 84, 70, 82, 50, 84, 120, 166},
    {kWomanPhotoPath, 256, 84, 70, 82, 256, 84, 326, 166},
}};

}  // namespace companion_places_detail

inline constexpr CompanionFormPlaces kGameCardFormPlaces{
    form_names::kGameCardForm, companion_places_detail::kGameCardWrites, {}};
inline constexpr CompanionFormPlaces kMarriageFormPlaces{
    form_names::kMarriageForm, companion_places_detail::kMarriageWrites, companion_places_detail::kMarriagePhotos};
inline constexpr CompanionFormPlaces kDivorceFormPlaces{
    form_names::kDivorceForm, companion_places_detail::kDivorceWrites, companion_places_detail::kDivorcePhotos};

inline constexpr std::array<const CompanionFormPlaces*, 3> kCompanionForms{&kGameCardFormPlaces, &kMarriageFormPlaces,
                                                                           &kDivorceFormPlaces};

// The companion form of the layout with the given form name, or nullptr.
constexpr const CompanionFormPlaces* FindCompanionPlaces(std::string_view form)
{
    for (const CompanionFormPlaces* p : kCompanionForms)
        if (p->form == form) return p;
    return nullptr;
}
