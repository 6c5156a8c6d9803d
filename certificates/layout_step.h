#pragma once
// One drawing step of a certificate layout.

#include <string_view>
#include <vector>

enum class StepKind {
    DrawBackground,
    DrawPhoto,
    FramePhoto,
    SetTextStyle,
    WriteField,
    PresentCanvas,
    OpenCompanionForm,
};

// What a WriteField step writes, read at the moment of the step.
enum class FieldSource {
    Name,          // Content of the name box
    Sex,           // item text of the sex list at its current index
    Age,           // Content of the age box
    IssueNumber,   // "10254"
    MemberNumber,  // "125444"
    Office,        // "Lorvane教育办事处"
    Year,
    Month,
    Day,
};

// Photo box: left, top, width, height.
struct PhotoBox {
    int left = 0, top = 0, width = 0, height = 0;
};

// Frame: left, top, right, bottom, as passed to DrawRectangle.
struct FrameRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct LayoutStep {
    StepKind kind;
    int x = 0;  // WriteField: top-left corner of the text
    int y = 0;
    FieldSource source = FieldSource::Name;
    PhotoBox box{};                    // DrawPhoto
    FrameRect frame{};                 // FramePhoto
    std::string_view companionForm{};  // OpenCompanionForm: the form's window name
};

struct TemplateLayout {
    std::string_view name;
    std::vector<LayoutStep> steps;
};

inline constexpr std::string_view kIssueNumber = "10254";
inline constexpr std::string_view kMemberNumber = "125444";
inline constexpr std::string_view kOfficeText = "Lorvane教育办事处";
