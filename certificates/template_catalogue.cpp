/*
 * Holds the category table with each category's template names, the design-time items of the three
 * main-window lists, and a bounded template count. Template t of a category is its templates[t],
 * and the template list numbers its items from 1.
 */
#include "template_catalogue.h"

namespace {

// clang-format off
constexpr std::string_view kMiscellany[] = {"忽悠证", "灌水证", "潜水证", "糨糊证", "世界首富证", "好市民证"};
constexpr std::string_view kGirls[] = {"超级美眉证", "良家妇女证", "淑女证", "劲舞团女生身份卡", "处女证", "乖乖女证"};
constexpr std::string_view kBoys[] = {"处男证", "好男人证", "光棍证", "超级帅哥证", "色狼证", "泡妞许可证"};
constexpr std::string_view kLove[] = {"结婚证", "网恋许可证", "痴情证", "失恋证", "离婚证", "征婚证"};
constexpr std::string_view kHonours[] = {"QQ空间明星", "奥斯卡影帝证", "卡拉OK麦霸证", "上Q先进证", "魔法师证", "杰出青年证"};
constexpr std::string_view kLife[] = {"少年痴呆证", "放屁许可证", "少女杀手证", "死不要脸证", "恐龙证", "天才证"};
constexpr std::string_view kSociety[] = {"网络通缉令证", "职业聊天证", "黑社会证", "吹牛证", "乞丐行丐证", "扁人许可证 "};
constexpr std::string_view kTrades[] = {"赌神证", "屠夫证", "土匪证", "律师执业证", "心理咨询证", "家里蹲大学毕业证"};
// Five names only, so category 8 is the one list shorter than six: 12 categories of six plus these
// five make 77.
constexpr std::string_view kInternational[] = {"皇家特工007证", "杀手证", "恐怖份子证", "国际红十字会会员证", "绿色和平组织成员证"};
constexpr std::string_view kMartial[] = {"少林派", "武当派", "丐帮", "峨嵋派", "全真派", "日月神教"};
constexpr std::string_view kDegrees[] = {"清华大学YY博士证", "北大吹牛博士证", "牛津BT教授证", "剑桥爱情博士证", "哈佛大学MBA证", "耶鲁游戏博士证"};
constexpr std::string_view kZodiac1[] = {"子鼠", "丑牛", "寅虎", "卯兔", "辰龙", "巳蛇"};
constexpr std::string_view kZodiac2[] = {"戊马", "未羊", "申猴", "酉鸡", "戌狗", "亥猪"};
// clang-format on

}  // namespace

// Each entry's index equals its position, and each span takes its size from its array, so counts
// follow the name arrays.
const std::array<TemplateCategory, kCategoryCount> TemplateCatalogue = {{
    {0, "综合证件", kMiscellany},
    {1, "女生证件", kGirls},
    {2, "男生证件", kBoys},
    {3, "爱情证件", kLove},
    {4, "荣誉证类", kHonours},
    {5, "生活证件", kLife},
    {6, "社会证件", kSociety},
    {7, "执业证件", kTrades},
    {8, "国际组织", kInternational},
    {9, "武林证件", kMartial},
    {10, "学历证件", kDegrees},
    {11, "十二生肖证件1", kZodiac1},
    {12, "十二生肖证件2", kZodiac2},
}};

// clang-format off
const std::array<std::string_view, kCategoryCount> DesignTimeCategoryItems = {
    "综合证件", "女生证件", "男生证件", "爱情证件", "荣誉证类", "生活证件", "社会证件",
    "执业证件", "国际组织", "武林证件", "学历证件", "十二生肖证件1", "十二生肖证件2",
};
// clang-format on

// Item 3 differs from the refilled list of category 0 ("糨糊证").
const std::array<std::string_view, 6> DesignTimeTemplateItems = {
    "忽悠证", "灌水证", "潜水证", "浆糊证", "世界首富证", "好市民证",
};

// Index 0, 1 and 2 of the sex list, in this order.
const std::array<std::string_view, 3> DesignTimeSexItems = {"男", "女", "保密"};

int TemplateCount(int category)
{
    // An index of -1, as read from a list with no item selected, and any index past the last
    // category both give 0.
    if (category < 0 || category >= kCategoryCount) return 0;
    return static_cast<int>(TemplateCatalogue[static_cast<std::size_t>(category)].templates.size());
}
