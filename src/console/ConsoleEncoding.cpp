#include "console/ConsoleEncoding.h"

#include <cerrno>
#include <cstring>

EConsoleEncoding ConsoleEncodingFromName(std::string_view name)
{
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    if (upper == "GB18030" || upper == "GBK" || upper == "GB2312")
        return EConsoleEncoding::Gb18030;
    return EConsoleEncoding::Utf8;
}

CStreamConverter::CStreamConverter(const char* from, const char* to)
    : m_cd(iconv_open(to, from)),
      m_replacement(std::strcmp(to, "UTF-8") == 0 ? "\xEF\xBF\xBD" : "?")
{
}

CStreamConverter::~CStreamConverter()
{
    if (IsOpen())
        iconv_close(m_cd);
}

void CStreamConverter::Convert(std::string_view in, std::string& out)
{
    if (!IsOpen()) {
        out.append(in);
        return;
    }
    std::string input = std::move(m_pending);
    m_pending.clear();
    input.append(in);
    char* src = input.data();
    size_t srcLeft = input.size();
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, size_t(dst - buffer));
        if (r != size_t(-1))
            break;
        if (errno == E2BIG)
            continue;
        if (errno == EINVAL) {
            // Cut off: the rest comes with the next piece.
            m_pending.assign(src, srcLeft);
            break;
        }
        // EILSEQ: one byte that no character starts with.
        out.append(m_replacement);
        ++src;
        --srcLeft;
    }
}

namespace {

// The length of the character that starts with lead, 0 for a byte that starts none.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Whether b may follow lead as its first continuation byte (the second byte's range is
// narrower for a few leads: no overlong forms, no surrogates, nothing past U+10FFFF).
bool SecondByteFits(unsigned char lead, unsigned char b)
{
    switch (lead) {
    case 0xE0: return b >= 0xA0 && b <= 0xBF;
    case 0xED: return b >= 0x80 && b <= 0x9F;
    case 0xF0: return b >= 0x90 && b <= 0xBF;
    case 0xF4: return b >= 0x80 && b <= 0x8F;
    default: return b >= 0x80 && b <= 0xBF;
    }
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

} // namespace

void CUtf8Repair::Convert(std::string_view in, std::string& out)
{
    std::string joined;
    if (!m_pending.empty()) {
        joined = std::move(m_pending);
        m_pending.clear();
        joined.append(in);
        in = joined;
    }
    out.reserve(out.size() + in.size());
    size_t plainFrom = 0;
    size_t i = 0;
    while (i < in.size()) {
        const auto lead = static_cast<unsigned char>(in[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        out.append(in.substr(plainFrom, i - plainFrom));
        const int length = SequenceLength(lead);
        size_t good = 1; // bytes of a valid start so far
        if (length > 0) {
            while (good < size_t(length) && i + good < in.size()) {
                const auto b = static_cast<unsigned char>(in[i + good]);
                if (good == 1 ? !SecondByteFits(lead, b) : (b < 0x80 || b > 0xBF))
                    break;
                ++good;
            }
        }
        if (length > 0 && good == size_t(length)) {
            out.append(in.substr(i, good));
            i += good;
        } else if (length > 0 && i + good == in.size()) {
            // Cut off at the end of the piece: the rest comes with the next.
            m_pending.assign(in.substr(i));
            i = in.size();
            plainFrom = i;
            break;
        } else {
            out.append(kReplacement);
            i += good;
        }
        plainFrom = i;
    }
    out.append(in.substr(plainFrom, i - plainFrom));
}

void CUtf8Repair::Finish(std::string& out)
{
    if (!m_pending.empty())
        out.append(kReplacement);
    m_pending.clear();
}
