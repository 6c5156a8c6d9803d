#pragma once
// The thirteen certificate layouts, each an ordered table of steps.

#include "layout_step.h"

extern const TemplateLayout MiscellanyCardLayout;
extern const TemplateLayout GirlCardLayout;
extern const TemplateLayout DanceCardLayout;
extern const TemplateLayout CommonCardLayout;
extern const TemplateLayout MarriageCardLayout;
extern const TemplateLayout DivorceCardLayout;
extern const TemplateLayout GraduationCardLayout;
extern const TemplateLayout AgentCardLayout;
extern const TemplateLayout RedMemberCardLayout;
extern const TemplateLayout GreenMemberCardLayout;
extern const TemplateLayout MartialSectCardLayout;
extern const TemplateLayout DegreeCardLayout;
extern const TemplateLayout ZodiacCardLayout;

// The photo box and frame shared by the layouts of the common card design
// (categories 0 to 8 and 10, but for their own-box and companion templates).
inline constexpr PhotoBox kGeneralPhotoBox{388, 36, 72, 84};
inline constexpr FrameRect kGeneralPhotoFrame{388, 36, 460, 120};

// The first step of the given kind in a layout, or nullptr when it has none.
const LayoutStep* FindStep(const TemplateLayout& layout, StepKind kind);
