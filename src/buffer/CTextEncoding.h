#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

// How a document's file is encoded. The buffer always holds UTF-8; the file's bytes are
// converted on load and back on save.
inline constexpr int ENC_DETECT = -1;  // loading: decide by what the bytes are valid as
inline constexpr int ENC_UTF8 = 0;
inline constexpr int ENC_UTF8_BOM = 1; // UTF-8 that starts with a byte-order mark
inline constexpr int ENC_GB18030 = 2;  // GB18030, and so GBK and GB2312 as well
inline constexpr int ENC_BYTES = 3;    // neither: the bytes as they are, saved unchanged

// The name the status bar shows for an encoding.
const char* EncodingName(int nEncoding);

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Whether p[0..n) is well-formed UTF-8: no overlong forms, no surrogates, nothing past
// U+10FFFF, no sequence cut short.
bool IsValidUtf8(const char* p, std::size_t n);
// The offset of the first byte that does not start a well-formed character, or n.
std::size_t FirstInvalidUtf8(const char* p, std::size_t n);

// GB18030 to and from UTF-8 through the C library's converter (iconv). The converter's
// answer for each two-byte code and each character of the Basic Multilingual Plane is
// remembered the first time it is asked for, so that a large file costs a lookup per
// character rather than a converter call; ASCII is copied as it is.
class CGb18030Codec {
public:
    CGb18030Codec();
    ~CGb18030Codec();
    CGb18030Codec(const CGb18030Codec&) = delete;
    CGb18030Codec& operator=(const CGb18030Codec&) = delete;

    // Decodes p[0..n) into out, which has room for DecodedCapacity(n) bytes, and sets nOut.
    // False when the bytes are not valid GB18030, or hold a sequence that encoding its
    // character again would not give back (a four-byte form of a character that has a
    // two-byte code): such a file could not be saved byte for byte.
    // Decoding in place: out may lie in the same block as p, at least InPlaceHead(n) bytes
    // before it. Should that fail, p[0..n) is left as it was.
    bool Decode(const char* p, std::size_t n, char* out, std::size_t& nOut);
    // The same, keeping up to nMaxBad bytes that start no valid sequence as they are (they
    // are never valid UTF-8 either, next to the decoded text); nBad says how many were kept.
    bool Decode(const char* p, std::size_t n, char* out, std::size_t& nOut, std::size_t nMaxBad, std::size_t& nBad);
    // Twice the bytes: a few two-byte codes stand for characters beyond the Basic
    // Multilingual Plane, four bytes in UTF-8.
    static std::size_t DecodedCapacity(std::size_t n) { return 2 * n + 4; }
    static std::size_t InPlaceHead(std::size_t n) { return DecodedCapacity(n) - n; }

    // Encodes the UTF-8 p[0..n) into out, which has room for EncodedCapacity(n) bytes, and
    // sets nOut. False when a byte is not valid UTF-8 or a character has no GB18030 code;
    // nBad is then the offset of that character in p. With bKeepBadBytes a byte that is not
    // valid UTF-8 is written as it is: the bytes a lenient Decode kept go back unchanged.
    bool Encode(const char* p, std::size_t n, char* out, std::size_t& nOut, std::size_t& nBad,
                bool bKeepBadBytes = false);
    static std::size_t EncodedCapacity(std::size_t n) { return 2 * n + 4; }

private:
    struct SState;
    std::unique_ptr<SState> m_pState;
};
