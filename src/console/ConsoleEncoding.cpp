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
