#pragma once
// The 13 categories and 77 template names, in list order, and the three lists'
// design-time items.

#include <array>
#include <span>
#include <string_view>

struct TemplateCategory {
    int index;
    std::string_view name;
    std::span<const std::string_view> templates;
};

inline constexpr int kCategoryCount = 13;

// Indexed by category; template t of category c is templates[t].
extern const std::array<TemplateCategory, kCategoryCount> TemplateCatalogue;

// Items of the three main-window lists when the window is created.
extern const std::array<std::string_view, kCategoryCount> DesignTimeCategoryItems;
extern const std::array<std::string_view, 6> DesignTimeTemplateItems;
extern const std::array<std::string_view, 3> DesignTimeSexItems;

// Number of templates in category c, 0 when c is no category.
int TemplateCount(int category);
