/*
 * Tests the text helpers: trimming blanks, splitting at a separator, and the round trip between
 * UTF-8 and GBK, including how refused bytes are counted and replaced. Each table-driven loop
 * traces or prints the failing input, so a single run reports every bad case.
 */
#include "text.h"

#include <gtest/gtest.h>

namespace {

struct TrimCase {
    const char* in;
    const char* out;
};

TEST(TrimSpaces, RemovesOnlyLeadingAndTrailingBlanks)
{
    // The non-ASCII cases check that only the ends change, whatever multi-byte characters lie
    // between them; an all-blank input trims to empty.
    const TrimCase cases[] = {
        {"", ""},
        {"   ", ""},
        {"a", "a"},
        {"  a b  ", "a b"},
        {" /tmp/照片 1.jpg ", "/tmp/照片 1.jpg"},
        {"\tx\t", "\tx\t"},  // only blanks are trimmed
        {"扁人许可证 ", "扁人许可证"},
    };
    // The input is printed in quotes so leading and trailing blanks stay visible in a failure
    // message.
    for (const auto& c : cases) EXPECT_EQ(rt::TrimSpaces(c.in), c.out) << '"' << c.in << '"';
}

struct SplitCase {
    const char* in;
    std::vector<std::string> parts;
};

// An empty input still yields one empty part, and n separators always give n + 1 parts; for
// example, "a||b" gives three.
TEST(SplitText, SplitsAtEverySeparator)
{
    // clang-format off
    const SplitCase cases[] = {
        {"", {""}},
        {"1.0.1", {"1.0.1"}},
        {"1.0.1|", {"1.0.1", ""}},
        {"1.0.2|x|y", {"1.0.2", "x", "y"}},
        {"|", {"", ""}},
        {"a||b", {"a", "", "b"}},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(rt::SplitText(c.in, "|"), c.parts) << '"' << c.in << '"';
}

TEST(Gbk, ProgramTextsRoundTrip)
{
    const char* texts[] = {"本软件已经有最新版本，欲更新请点击本提示！",
                           "下载完成",
                           "糨糊证",
                           "戊马",
                           "扁人许可证 ",
                           "Lorvane教育办事处",
                           "十二生肖证件1",
                           "皇家特工007证"};
    for (const char* t : texts) {
        const auto gbk = rt::ToGbk(t);
        ASSERT_TRUE(gbk) << t;
        // A nonzero replaced count would mean some character was lost, so the reverse conversion
        // is only compared after this check.
        EXPECT_EQ(gbk->replaced, 0u) << t;
        EXPECT_EQ(rt::FromGbk(gbk->bytes), t);
    }
}

// Traced: a cut lead byte or a cut three-byte start costs one question mark, while each byte of an
// overlong form is refused on its own, giving two marks and a count of 2.
TEST(Gbk, EachRefusedSequenceBecomesOneQuestionMarkAndWhatFollowsIsKept)
{
    // clang-format off
    const struct {
        const char* what;
        std::string in;
        std::string gbk;
        std::size_t replaced;
    } cases[] = {
        {"empty", "", "", 0},
        {"Chinese and a digit", "证1", "\xD6\xA4" "1", 0},
        {"a lead byte without its continuation", "\xC3" "ABC", "?ABC", 1},
        {"a three-byte character cut short", "\xE4\xB8" "B证", "?B\xD6\xA4", 1},
        {"cut short at the end", "A\xE4\xB8", "A?", 1},
        {"lone continuation bytes", "\x80\x80" "A", "??A", 2},
        {"a byte that starts nothing", "\xFF证", "?\xD6\xA4", 1},
        {"a character GBK lacks", "\xF0\x9F\x98\x80" "x", "?x", 1},
        {"an overlong form", "\xC0\xAF" "z", "??z", 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto gbk = rt::ToGbk(c.in);
        ASSERT_TRUE(gbk);
        EXPECT_EQ(std::string(gbk->bytes.begin(), gbk->bytes.end()), c.gbk);
        EXPECT_EQ(gbk->replaced, c.replaced);
    }
    // The update hint is 21 characters, each two bytes.
    EXPECT_EQ(rt::ToGbk("本软件已经有最新版本，欲更新请点击本提示！")->bytes.size(), 42u);
}

TEST(Gbk, BadBytesDoNotStopTheConversion)
{
    const rt::ByteSet bytes{'a', 0xFF, 'b'};
    // A bad byte in the reverse direction becomes a replacement sequence rather than a question
    // mark, and the bytes after it still convert.
    EXPECT_EQ(rt::FromGbk(bytes), "a\xEF\xBF\xBD"
                                  "b");
}

TEST(Gbk, WithoutAConverterNothingComesBack)
{
    // A charset no converter knows makes both directions return nothing, while the default charset
    // still converts, as the last check shows.
    constexpr const char* kNoSuchCharset = "VELLUMO-NO-SUCH-CHARSET";
    const auto gbk = rt::ToGbk("证书 A", kNoSuchCharset);
    const auto text = rt::FromGbk(rt::ByteSet{0xD6, 0xA4, 'A'}, kNoSuchCharset);
    EXPECT_FALSE(gbk);
    EXPECT_FALSE(text);
    EXPECT_TRUE(rt::ToGbk("证书 A"));
}

}  // namespace
