// The catalogue as the lists show it, and what a category pick does.

#include "canvas_globals.h"
#include "certificate_scene.h"
#include "combo_box_items.h"
#include "template_catalogue.h"
#include "template_list.h"
#include "text.h"
#include "unit_properties.h"
#include "user_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One category's name and its template names, in the order the template list shows them after that
// category is picked. kExpected has thirteen entries, and index c matches category list index c.
// Entry 8 has five templates and every other entry has six.
struct CategoryNames {
    const char* category;
    std::vector<std::string> templates;
};

// Typed from the catalogue's table, in list order.
// clang-format off
const CategoryNames kExpected[] = {
    {"综合证件", {"忽悠证", "灌水证", "潜水证", "糨糊证", "世界首富证", "好市民证"}},
    {"女生证件", {"超级美眉证", "良家妇女证", "淑女证", "劲舞团女生身份卡", "处女证", "乖乖女证"}},
    {"男生证件", {"处男证", "好男人证", "光棍证", "超级帅哥证", "色狼证", "泡妞许可证"}},
    {"爱情证件", {"结婚证", "网恋许可证", "痴情证", "失恋证", "离婚证", "征婚证"}},
    {"荣誉证类", {"QQ空间明星", "奥斯卡影帝证", "卡拉OK麦霸证", "上Q先进证", "魔法师证", "杰出青年证"}},
    {"生活证件", {"少年痴呆证", "放屁许可证", "少女杀手证", "死不要脸证", "恐龙证", "天才证"}},
    {"社会证件", {"网络通缉令证", "职业聊天证", "黑社会证", "吹牛证", "乞丐行丐证", "扁人许可证 "}},
    {"执业证件", {"赌神证", "屠夫证", "土匪证", "律师执业证", "心理咨询证", "家里蹲大学毕业证"}},
    {"国际组织", {"皇家特工007证", "杀手证", "恐怖份子证", "国际红十字会会员证", "绿色和平组织成员证"}},
    {"武林证件", {"少林派", "武当派", "丐帮", "峨嵋派", "全真派", "日月神教"}},
    {"学历证件", {"清华大学YY博士证", "北大吹牛博士证", "牛津BT教授证", "剑桥爱情博士证", "哈佛大学MBA证", "耶鲁游戏博士证"}},
    {"十二生肖证件1", {"子鼠", "丑牛", "寅虎", "卯兔", "辰龙", "巳蛇"}},
    {"十二生肖证件2", {"戊马", "未羊", "申猴", "酉鸡", "戌狗", "亥猪"}},
};
// clang-format on

std::vector<std::string> Items(rt::UnitRef list)
{
    // An empty list gives an empty vector, because the loop bound comes from GetItemCount.
    std::vector<std::string> items;
    for (int i = 0; i < rt::GetItemCount(list); ++i) items.push_back(rt::GetItemText(list, i));
    return items;
}

// Reads each item's attached integer value by index. The refill tests expect these values to run
// 1..n.
std::vector<int> Values(rt::UnitRef list)
{
    std::vector<int> values;
    for (int i = 0; i < rt::GetItemCount(list); ++i) values.push_back(rt::GetItemValue(list, i));
    return values;
}

// Members are initialised in declaration order, so scene is built before categories and templates
// look their units up in it. Each test gets a fresh scene.
class CatalogueTest : public ::testing::Test {
protected:
    scene::CertificateScene scene;
    rt::UnitRef categories = scene.Unit("组合框3");
    rt::UnitRef templates = scene.Unit("组合框2");

    // Disables the three edit boxes first, so ExpectBoxesEnabled can only pass if
    // OnCategorySelected turns them back on.
    void DisableBoxes()
    {
        for (const char* box : {"编辑框1", "编辑框2", "编辑框3"}) rt::SetDisabled(scene.Unit(box), true);
    }
    void ExpectBoxesEnabled()
    {
        for (const char* box : {"编辑框1", "编辑框2", "编辑框3"}) EXPECT_FALSE(rt::GetDisabled(scene.Unit(box))) << box;
    }
};

TEST_F(CatalogueTest, ListsHoldTheCatalogueByteForByte)
{
    // The category list and the design-time template list as the window starts.
    std::vector<std::string> categoryNames;
    for (const CategoryNames& c : kExpected) categoryNames.push_back(c.category);
    EXPECT_EQ(Items(categories), categoryNames);
    // The template list at window start is compared with its own literal, not with kExpected[0]:
    // its fourth item is 浆糊证, while the catalogue's is 糨糊证.
    EXPECT_EQ(Items(templates),
              (std::vector<std::string>{"忽悠证", "灌水证", "潜水证", "浆糊证", "世界首富证", "好市民证"}));
    EXPECT_EQ(Items(scene.Unit("组合框1")), (std::vector<std::string>{"男", "女", "保密"}));

    // The catalogue's own table, and the template list after each pick.
    ASSERT_EQ(TemplateCatalogue.size(), std::size(kExpected));
    for (int c = 0; c < int(std::size(kExpected)); ++c) {
        SCOPED_TRACE(c);
        const CategoryNames& want = kExpected[c];
        EXPECT_EQ(TemplateCatalogue[std::size_t(c)].name, want.category);
        // The catalogue's templates are copied into std::string values, so they compare with
        // want.templates whatever their element type is.
        EXPECT_EQ(std::vector<std::string>(TemplateCatalogue[std::size_t(c)].templates.begin(),
                                           TemplateCatalogue[std::size_t(c)].templates.end()),
                  want.templates);
        // The test calls OnCategorySelected itself after each PickItem, so the list refill checked
        // next comes from that handler.
        rt::PickItem(categories, c);
        OnCategorySelected();
        EXPECT_EQ(Items(templates), want.templates);
    }
}

TEST_F(CatalogueTest, NamesThatAreEasyToGetWrong)
{
    // Category 6's sixth name keeps its trailing blank. In GBK that is 5 × 2 + 1 = 11 bytes, so a
    // trimmed name would measure 10.
    rt::PickItem(categories, 6);
    OnCategorySelected();
    const std::string blank = rt::GetItemText(templates, 5);
    EXPECT_EQ(blank, "扁人许可证 ");
    EXPECT_EQ(rt::ToGbk(blank).value().bytes.size(), 11u) << "five characters and one ASCII blank";

    rt::PickItem(categories, 0);
    OnCategorySelected();
    EXPECT_EQ(rt::GetItemText(templates, 3), "\xE7\xB3\xA8\xE7\xB3\x8A\xE8\xAF\x81");  // 糨糊证
    EXPECT_EQ(rt::ToGbk(rt::GetItemText(templates, 3)).value().bytes,
              (rt::ByteSet{0xF4, 0xDD, 0xBA, 0xFD, 0xD6, 0xA4}));

    rt::PickItem(categories, 12);
    OnCategorySelected();
    EXPECT_EQ(rt::GetItemText(templates, 0), "\xE6\x88\x8A\xE9\xA9\xAC");  // 戊马, not 午马

    rt::PickItem(categories, 4);
    OnCategorySelected();
    // Two ASCII bytes plus four characters at two bytes each give 2 + 8 = 10. A trailing 证 would
    // make it 12.
    EXPECT_EQ(rt::ToGbk(rt::GetItemText(templates, 0)).value().bytes.size(), 10u) << "QQ, then four characters, no 证";
}

TEST_F(CatalogueTest, EveryCategoryPickRefillsTheTemplateListAndDrawsNothing)
{
    // Puts a chosen template and a 20×20 solid photo on the canvas. A category pick then has
    // something it could overwrite, and Visible must already match a fresh Render.
    scene.Choose(2, 0);
    scene.SetPhotoPath(scene.SolidPhoto("p.bmp", 20, 20, 0x40a040));
    const QImage shown = scene.Render();
    ASSERT_EQ(scene.Visible(), shown);

    for (int c = 0; c < int(std::size(kExpected)); ++c) {
        SCOPED_TRACE(c);
        const int n = int(kExpected[c].templates.size());
        DisableBoxes();
        rt::PickItem(categories, c);
        OnCategorySelected();
        EXPECT_EQ(rt::GetItemCount(templates), n);
        std::vector<int> oneToN;
        for (int i = 1; i <= n; ++i) oneToN.push_back(i);
        EXPECT_EQ(Values(templates), oneToN);
        // After a refill no template is current, while the picked category stays current.
        EXPECT_EQ(rt::GetCurrentIndex(templates), -1);
        EXPECT_EQ(rt::GetCurrentIndex(categories), c);
        ExpectBoxesEnabled();
        EXPECT_EQ(scene.Visible(), shown);
        // Neither the visible canvas nor the hidden one may change, so a category pick draws
        // nothing anywhere.
        EXPECT_EQ(scene.Hidden(), shown);
    }
}

TEST_F(CatalogueTest, SameCategoryTwiceGivesTheSameItemsAndNoCurrentItem)
{
    // Category 8 has five templates, which gives the values 1..5 checked below.
    rt::PickItem(categories, 8);
    OnCategorySelected();
    // Makes template 3 current without running any handler. The second pick of the same category
    // must clear it again.
    rt::PickItem(templates, 3);
    const QImage shown = scene.Visible();
    rt::PickItem(categories, 8);
    OnCategorySelected();
    EXPECT_EQ(Items(templates), kExpected[8].templates);
    EXPECT_EQ(Values(templates), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rt::GetCurrentIndex(templates), -1);
    EXPECT_EQ(scene.Visible(), shown);
}

TEST_F(CatalogueTest, NoCurrentCategoryLeavesTheTemplateListEmptyAndTheBoxesEnabled)
{
    DisableBoxes();
    // Leaves the category list with no current item. The handler then empties the template list
    // but still enables the boxes.
    scene.Unselect("组合框3");
    OnCategorySelected();
    EXPECT_EQ(rt::GetItemCount(templates), 0);
    EXPECT_EQ(rt::GetCurrentIndex(templates), -1);
    ExpectBoxesEnabled();
}

}  // namespace
