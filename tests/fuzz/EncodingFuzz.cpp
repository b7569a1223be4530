// The GB18030 codec against the C library's converter. Each input is tried as it is, and
// also shaped into mostly valid GB18030 (each input byte picks ASCII, a two-byte code or a
// four-byte code from the bytes after it), so that long valid runs with a bad byte late in
// them are common. Whatever the bytes: decoding into a block of its own and in place agree,
// a failed decode in place leaves the bytes as they were, a text that decodes is what the
// converter makes of it and encodes back to the same bytes, and text that encodes decodes
// back to itself.
#include "buffer/CTextEncoding.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <iconv.h>

namespace {

void Check(bool b)
{
    if (!b)
        std::abort();
}

// The converter's answer for the whole of in, or false.
bool Convert(iconv_t cd, const std::string& in, std::string& out)
{
    out.assign(4 * in.size() + 16, '\0');
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* pIn = const_cast<char*>(in.data());
    char* pOut = out.data();
    std::size_t nIn = in.size(), nOut = out.size();
    const bool bOk = ::iconv(cd, &pIn, &nIn, &pOut, &nOut) != std::size_t(-1) && nIn == 0;
    out.resize(out.size() - nOut);
    return bOk;
}

// Opened once: opening a converter costs more than a run.
const iconv_t g_toUtf8 = ::iconv_open("UTF-8", "GB18030");
const iconv_t g_toGb = ::iconv_open("GB18030", "UTF-8");
// Codecs live across runs too, as in the program, where they fill their tables as codes
// come; one decodes into a block of its own, the other in place.
CGb18030Codec g_codec;
CGb18030Codec g_inPlace;

std::string Shape(const std::uint8_t* p, std::size_t n)
{
    std::string gb;
    for (std::size_t i = 0; i < n;) {
        const unsigned kind = p[i++];
        const auto next = [&] { return i < n ? p[i++] : 0u; };
        if (kind < 0x60) {
            gb += char(kind);
        } else if (kind < 0xE0) {
            gb += char(0x81 + next() % 126);
            gb += char(0x40 + next() % 191);
        } else if (kind < 0xFF) {
            // Within the Basic Multilingual Plane (leads 81..84) or beyond it (90..E3).
            gb += char(kind & 1 ? 0x81 + next() % 4 : 0x90 + next() % 84);
            gb += char(0x30 + next() % 10);
            gb += char(0x81 + next() % 126);
            gb += char(0x30 + next() % 10);
        } else {
            gb += char(next()); // anything, valid or not
        }
    }
    return gb;
}

// Bytes kept by a lenient decode go back as they were, in place or not.
void CheckLenientDecode(const std::string& gb)
{
    CGb18030Codec& codec = g_codec;
    std::string text(CGb18030Codec::DecodedCapacity(gb.size()), '\0');
    std::size_t nText = 0, nKept = 0;
    const bool bOk = codec.Decode(gb.data(), gb.size(), text.data(), nText, gb.size(), nKept);
    const std::size_t nHead = CGb18030Codec::InPlaceHead(gb.size());
    std::string block(CGb18030Codec::DecodedCapacity(gb.size()), '\0');
    block.replace(nHead, gb.size(), gb);
    std::size_t nInPlace = 0, nKeptInPlace = 0;
    const bool bInPlace = g_inPlace.Decode(block.data() + nHead, gb.size(), block.data(), nInPlace, gb.size(), nKeptInPlace);
    Check(bInPlace == bOk);
    if (!bOk) {
        Check(block.compare(nHead, gb.size(), gb) == 0);
        return;
    }
    Check(nInPlace == nText && nKeptInPlace == nKept && block.compare(0, nText, text, 0, nText) == 0);
    std::string back(CGb18030Codec::EncodedCapacity(nText), '\0');
    std::size_t nBack = 0, nBad = 0;
    Check(codec.Encode(text.data(), nText, back.data(), nBack, nBad, true));
    Check(nBack == gb.size() && back.compare(0, nBack, gb) == 0);
}

void CheckDecode(const std::string& gb)
{
    CheckLenientDecode(gb);
    CGb18030Codec& codec = g_codec;
    std::string text(CGb18030Codec::DecodedCapacity(gb.size()), '\0');
    std::size_t nText = 0;
    const bool bOk = codec.Decode(gb.data(), gb.size(), text.data(), nText);

    const std::size_t nHead = CGb18030Codec::InPlaceHead(gb.size());
    std::string block(CGb18030Codec::DecodedCapacity(gb.size()), '\0');
    block.replace(nHead, gb.size(), gb);
    std::size_t nInPlace = 0;
    const bool bInPlace = g_inPlace.Decode(block.data() + nHead, gb.size(), block.data(), nInPlace);
    Check(bInPlace == bOk);
    if (!bOk) {
        Check(block.compare(nHead, gb.size(), gb) == 0);
        return;
    }
    text.resize(nText);
    Check(nInPlace == nText && block.compare(0, nText, text) == 0);

    std::string expected;
    Check(Convert(g_toUtf8, gb, expected) && expected == text);
    std::string back(CGb18030Codec::EncodedCapacity(text.size()), '\0');
    std::size_t nBack = 0, nBad = 0;
    Check(codec.Encode(text.data(), text.size(), back.data(), nBack, nBad));
    Check(back.compare(0, nBack, gb) == 0 && nBack == gb.size());
}

void CheckEncode(const std::string& utf8)
{
    CGb18030Codec& codec = g_codec;
    std::string gb(CGb18030Codec::EncodedCapacity(utf8.size()), '\0');
    std::size_t nGb = 0, nBad = 0;
    if (!codec.Encode(utf8.data(), utf8.size(), gb.data(), nGb, nBad)) {
        Check(nBad < utf8.size());
        return;
    }
    gb.resize(nGb);
    std::string expected;
    Check(Convert(g_toGb, utf8, expected) && expected == gb);
    std::string text(CGb18030Codec::DecodedCapacity(gb.size()), '\0');
    std::size_t nText = 0;
    // A character with two codes decodes only from the one its encoding gives.
    if (codec.Decode(gb.data(), gb.size(), text.data(), nText))
        Check(text.compare(0, nText, utf8) == 0 && nText == utf8.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string raw(reinterpret_cast<const char*>(pData), nSize);
    CheckDecode(raw);
    CheckEncode(raw);
    const std::string shaped = Shape(pData, nSize);
    CheckDecode(shaped);
    std::string utf8;
    if (Convert(g_toUtf8, shaped, utf8))
        CheckEncode(utf8);
    return 0;
}
