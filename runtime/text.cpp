#include "text.h"

#include <cerrno>
#include <iconv.h>

namespace rt {

Text TrimSpaces(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return Text(text.substr(first, last - first + 1));
}

TextArray SplitText(std::string_view text, std::string_view separator)
{
    TextArray parts;
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

namespace {

// The bytes of one sequence iconv refused in UTF-8 input: a lead byte and the
// continuation bytes that follow it, no more than the lead announces. So a
// character GBK lacks is passed over whole, and a broken sequence no further
// than its last continuation byte: the character after it is kept.
std::size_t RefusedUtf8Length(std::string_view rest)
{
    const auto lead = static_cast<unsigned char>(rest.front());
    const std::size_t announced = lead >= 0xC2 && lead <= 0xDF   ? 2
                                  : lead >= 0xE0 && lead <= 0xEF ? 3
                                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                 : 1;
    std::size_t length = 1;
    while (length < announced && length < rest.size() && (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

std::size_t RefusedGbkLength(std::string_view) { return 1; }

struct Converted {
    std::string out;
    std::size_t replaced = 0;
};

// Converts with iconv, putting `replacement` (in the target encoding) in place
// of each input sequence that cannot be converted; nothing when iconv has no
// converter between the two.
std::optional<Converted> Convert(const char* to, const char* from, std::string_view in, std::string_view replacement,
                                 std::size_t (*refusedLength)(std::string_view rest))
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    Converted result;
    result.out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[256];
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        result.out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (cut off at the end): pass over the refused sequence.
            const std::size_t skip = refusedLength(std::string_view(src, srcLeft));
            src += skip;
            srcLeft -= skip;
            result.out += replacement;
            ++result.replaced;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return result;
}

}  // namespace

std::optional<GbkBytes> ToGbk(std::string_view text, const char* charset)
{
    auto gbk = Convert(charset, "UTF-8", text, "?", &RefusedUtf8Length);
    if (!gbk) return std::nullopt;
    return GbkBytes{ByteSet(gbk->out.begin(), gbk->out.end()), gbk->replaced};
}

std::optional<Text> FromGbk(ByteView bytes, const char* charset)
{
    const std::string_view in(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto text = Convert("UTF-8", charset, in, "\xEF\xBF\xBD", &RefusedGbkLength);
    if (!text) return std::nullopt;
    return std::move(text->out);
}

}  // namespace rt
