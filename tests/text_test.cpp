#include "text.h"

#include <gtest/gtest.h>

namespace {

struct TrimCase {
    const char* in;
    const char* out;
};

TEST(TrimSpaces, RemovesOnlyLeadingAndTrailingBlanks)
{
    const TrimCase cases[] = {
        {"", ""},
        {"   ", ""},
        {"a", "a"},
        {"  a b  ", "a b"},
        {" /tmp/照片 1.jpg ", "/tmp/照片 1.jpg"},
        {"\tx\t", "\tx\t"},  // only blanks are trimmed
        {"扁人许可证 ", "扁人许可证"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::TrimSpaces(c.in), c.out) << '"' << c.in << '"';
}

struct SplitCase {
    const char* in;
    std::vector<std::string> parts;
};

TEST(SplitText, SplitsAtEverySeparator)
{
    const SplitCase cases[] = {
        {"", {""}},
        {"1.0.1", {"1.0.1"}},
        {"1.0.1|", {"1.0.1", ""}},
        {"1.0.2|x|y", {"1.0.2", "x", "y"}},
        {"|", {"", ""}},
        {"a||b", {"a", "", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::SplitText(c.in, "|"), c.parts) << '"' << c.in << '"';
}

TEST(Gbk, ProgramTextsRoundTrip)
{
    const char* texts[] = {"本软件已经有最新版本，欲更新请点击本提示！", "下载完成", "糨糊证", "戊马",
                           "扁人许可证 ", "Lorvane教育办事处", "十二生肖证件1", "皇家特工007证"};
    for (const char* t : texts) EXPECT_EQ(rt::FromGbk(rt::ToGbk(t)), t);
}

TEST(Gbk, KnownBytes)
{
    // "证" is D6 A4 in GBK; ASCII stays single-byte.
    EXPECT_EQ(rt::ToGbk("证1"), (rt::ByteSet{0xD6, 0xA4, 0x31}));
    // The update hint is 21 characters, each two bytes.
    EXPECT_EQ(rt::ToGbk("本软件已经有最新版本，欲更新请点击本提示！").size(), 42u);
}

TEST(Gbk, BadBytesDoNotStopTheConversion)
{
    const rt::ByteSet bytes{'a', 0xFF, 'b'};
    const auto text = rt::FromGbk(bytes);
    EXPECT_EQ(text.front(), 'a');
    EXPECT_EQ(text.back(), 'b');
}

}  // namespace
