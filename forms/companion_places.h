#pragma once
// Where the three companion forms write onto the certificate canvas: each text
// write with the unit it reads, and the two partner photos' boxes and frames of
// the marriage and divorce forms. Pure data, in the order the forms write.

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
    std::string_view pathUnit;  // the edit box holding the photo path
    int left, top, width, height;           // the box the photo is stretched into
    int frameLeft, frameTop, frameRight, frameBottom;  // the outline drawn after it
};

struct CompanionFormPlaces {
    std::string_view form;  // the form's window name
    std::span<const CompanionTextPlace> writes;
    std::span<const CompanionPhotoPlace> photos;  // drawn by the confirm button
};

namespace companion_places_detail {

using enum CompanionSource;

inline constexpr std::array<CompanionTextPlace, 4> kGameCardWrites{{
    {EditBox, "编辑框1", 162, 145},  // nickname
    {EditBox, "编辑框2", 162, 165},  // game id
    {EditBox, "编辑框3", 162, 185},  // game zone
    {EditBox, "编辑框4", 162, 205},  // slogan
}};

inline constexpr std::array<CompanionTextPlace, 7> kMarriageWrites{{
    {EditBox, "编辑框1", 160, 112},  // man's name
    {EditBox, "编辑框2", 160, 130},  // man's age
    {EditBox, "编辑框4", 160, 155},  // woman's name
    {EditBox, "编辑框3", 160, 173},  // woman's age
    {IssueNumber, "", 350, 275},
    {EditBox, "编辑框1", 100, 202},  // the sentence's first blank
    {EditBox, "编辑框4", 175, 202},  // the sentence's second blank
}};

inline constexpr std::array<CompanionPhotoPlace, 2> kMarriagePhotos{{
    {"编辑框5", 275, 103, 70, 82, 275, 103, 345, 185},  // man
    {"编辑框6", 345, 103, 70, 82, 345, 103, 415, 185},  // woman
}};

inline constexpr std::array<CompanionTextPlace, 7> kDivorceWrites{{
    {EditBox, "编辑框1", 166, 90},
    {EditBox, "编辑框2", 166, 115},
    {EditBox, "编辑框4", 369, 90},
    {EditBox, "编辑框3", 369, 115},
    {IssueNumber, "", 350, 255},
    {EditBox, "编辑框1", 100, 181},
    {EditBox, "编辑框4", 170, 181},
}};

inline constexpr std::array<CompanionPhotoPlace, 2> kDivorcePhotos{{
    {"编辑框5", 50, 84, 70, 82, 50, 84, 120, 166},
    {"编辑框6", 256, 84, 70, 82, 256, 84, 326, 166},
}};

}  // namespace companion_places_detail

inline constexpr CompanionFormPlaces kGameCardFormPlaces{
    "GameCardForm", companion_places_detail::kGameCardWrites, {}};
inline constexpr CompanionFormPlaces kMarriageFormPlaces{
    "MarriageForm", companion_places_detail::kMarriageWrites, companion_places_detail::kMarriagePhotos};
inline constexpr CompanionFormPlaces kDivorceFormPlaces{
    "DivorceForm", companion_places_detail::kDivorceWrites, companion_places_detail::kDivorcePhotos};

inline constexpr std::array<const CompanionFormPlaces*, 3> kCompanionForms{
    &kGameCardFormPlaces, &kMarriageFormPlaces, &kDivorceFormPlaces};

// The companion form of the layout with the given form name, or nullptr.
constexpr const CompanionFormPlaces* FindCompanionPlaces(std::string_view form)
{
    for (const CompanionFormPlaces* p : kCompanionForms)
        if (p->form == form) return p;
    return nullptr;
}
