#pragma once

// The console speaks UTF-8 to libvterm and to the keyboard; a program whose source is in
// GB18030 prints and reads GB18030. The bytes are converted where they cross the pty.

#include <iconv.h>

#include <string>
#include <string_view>

enum class EConsoleEncoding { Utf8, Gb18030 };

// "GB18030", "GBK" and "GB2312" (any case) are GB18030, its superset; anything else UTF-8.
EConsoleEncoding ConsoleEncodingFromName(std::string_view name);

// A converter for a stream that arrives in pieces: a character cut at the end of one piece
// is completed by the next, and a byte that cannot be converted becomes U+FFFD (or '?'
// towards GB18030) so that nothing stops the stream.
class CStreamConverter {
public:
    CStreamConverter(const char* from, const char* to);
    ~CStreamConverter();
    CStreamConverter(const CStreamConverter&) = delete;
    CStreamConverter& operator=(const CStreamConverter&) = delete;

    bool IsOpen() const { return m_cd != iconv_t(-1); }
    // Appends the converted form of what is complete so far to out.
    void Convert(std::string_view in, std::string& out);

private:
    iconv_t m_cd;
    std::string m_pending; // the start of a character whose end has not arrived yet
    std::string m_replacement;
};

// UTF-8 from a program, made valid before the terminal sees it: each byte that starts no
// character, and each character cut short by another byte, becomes U+FFFD right where it
// stands. Left to the terminal, a cut character would swallow the line end that cuts it
// and show its replacement at the start of the next line. A character cut at the end of
// one piece is completed by the next.
class CUtf8Repair {
public:
    void Convert(std::string_view in, std::string& out);
    // The stream has ended: a character still cut short becomes U+FFFD.
    void Finish(std::string& out);
    bool HasPending() const { return !m_pending.empty(); }

private:
    std::string m_pending;
};
