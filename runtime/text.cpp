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

// Converts with iconv, putting `replacement` (in the target encoding) in place
// of each input sequence that cannot be converted.
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement,
                    std::size_t badInputStep)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[256];
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: skip the bad sequence.
            std::size_t skip = badInputStep;
            if (badInputStep == 0) {  // UTF-8 input: skip one whole character
                const auto lead = static_cast<unsigned char>(*src);
                skip = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            }
            skip = std::min(skip, srcLeft);
            src += skip;
            srcLeft -= skip;
            out += replacement;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

ByteSet ToGbk(std::string_view text)
{
    const std::string gbk = Convert("GBK", "UTF-8", text, "?", 0);
    return ByteSet(gbk.begin(), gbk.end());
}

Text FromGbk(ByteView bytes)
{
    const std::string_view in(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return Convert("UTF-8", "GBK", in, "\xEF\xBF\xBD", 1);
}

}  // namespace rt
