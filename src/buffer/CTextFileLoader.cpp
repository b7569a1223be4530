#include "buffer/CTextFileLoader.h"
#include "buffer/CFileDescriptor.h"
#include "buffer/CLineSplitter.h"
#include "buffer/CTextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A load reads this much at a time and finds its lines while the piece is in the cache.
constexpr std::size_t kReadPiece = std::size_t(256) << 10;

// A file at least this large cannot be edited here, whatever else is free.
std::uint64_t PhysicalMemory()
{
    const long nPages = ::sysconf(_SC_PHYS_PAGES);
    const long nPageSize = ::sysconf(_SC_PAGESIZE);
    if (nPages <= 0 || nPageSize <= 0)
        return UINT64_MAX;
    return std::uint64_t(nPages) * std::uint64_t(nPageSize);
}

// How many bad bytes a detected GB18030 file may keep: a few, and far fewer than the bytes
// that are not UTF-8, so that UTF-8 text with a stray byte still shows as UTF-8 and a short
// run of junk stays bytes.
std::size_t KeepableBadBytes(const char* p, std::size_t n)
{
    const std::size_t nLimit = 8 + n / 4096;
    std::size_t nNotUtf8 = 0;
    for (std::size_t i = FirstInvalidUtf8(p, n); i < n && nNotUtf8 < 8 * nLimit;
         i += 1 + FirstInvalidUtf8(p + i + 1, n - i - 1))
        ++nNotUtf8;
    return std::min(nLimit, nNotUtf8 / 8);
}

} // namespace

bool CTextFileLoader::Fail(EFileFailure kind, int nErrno)
{
    m_failure.kind = kind;
    m_failure.nErrno = nErrno;
    return false;
}

bool CTextFileLoader::Load(const std::string& path, int nRequested)
{
    m_failure = SFileFailure();
    m_lines.Clear();
    m_bytes = CMappedMemory();
    m_nLineEnding = m_nEncoding = -1;
    m_nKeptBadBytes = 0;
    // The type is known before anything is opened: opening a FIFO waits for a writer, and
    // a device such as /dev/zero never ends.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Fail(EFileFailure::System, errno);
    if (!S_ISREG(st.st_mode))
        return Fail(EFileFailure::NotRegular);
    // Should the name have become a FIFO meanwhile, O_NONBLOCK keeps the open from waiting;
    // the type is checked again on what was opened.
    CFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0)
        return Fail(EFileFailure::System, errno);
    if (::fstat(file.Get(), &st) != 0)
        return Fail(EFileFailure::System, errno);
    if (!S_ISREG(st.st_mode))
        return Fail(EFileFailure::NotRegular);
    if (std::uint64_t(st.st_size) >= PhysicalMemory())
        return Fail(EFileFailure::NoMemory);
#if defined(POSIX_FADV_SEQUENTIAL)
    ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif

    try {
        // The whole file goes into one block; the lines then point into it and only a line
        // that grows gets a block of its own. One spare byte lets the end show as a read of
        // 0. Files of the system's own (/proc) may say 0 bytes and still have some.
        std::size_t nCap = std::size_t(st.st_size) + 1;
        if (nCap < 65536 && st.st_size == 0)
            nCap = 65536;
        // Room before the bytes lets them be decoded in place should they be GB18030; a
        // file in UTF-8 never touches its pages. Without it (no memory to spare, a file
        // that grew while read), the text is decoded into a block of its own. The room is
        // whole huge pages, so that the bytes read start on one.
        std::size_t nHead = CMappedMemory::RoundToHugePages(CGb18030Codec::InPlaceHead(nCap));
        CMappedMemory bytes;
        try {
            bytes = CMappedMemory(nHead + nCap);
        } catch (const std::bad_alloc&) {
            nHead = 0;
            bytes = CMappedMemory(nCap);
        }
        bytes.FillNow(nHead, nCap);
        char* pRead = bytes.Data() + nHead;
        // The lines are built here, not in the buffer, so that a failed load leaves its text.
        // They are found, and the bytes checked as UTF-8, a piece at a time right after the
        // piece is read, while it is still in the cache: one pass over the memory, not three.
        CLineTable& lines = m_lines;
        bool bTooLong = false;
        bool bProbed = false; // whether a line too long could be refused before the end
        const auto addLine = [&lines, nMaxLine = m_nMaxLine](const char* pText, std::ptrdiff_t n) {
            if (std::size_t(n) > nMaxLine)
                return false;
            SLineInfo line;
            line.pText = const_cast<char*>(pText);
            line.nChars = std::int32_t(n);
            lines.Append(line);
            return true;
        };
        int nMode = -1; // known once the block that decides it is in
        std::optional<CLineSplitter> splitter;
        const bool bCheckUtf8 = nRequested == ENC_DETECT || nRequested == ENC_UTF8 || nRequested == ENC_UTF8_BOM;
        CUtf8Check utf8;
        std::size_t nLen = 0;
        for (;;) {
            if (nLen == nCap) {
                // The file grew while being read. The lines found so far point into the old
                // block: they are found again in the new one.
                CMappedMemory bigger(nCap * 2);
                std::memcpy(bigger.Data(), pRead, nLen);
                bytes = std::move(bigger);
                pRead = bytes.Data();
                nHead = 0;
                nCap *= 2;
                lines.Clear();
                if (splitter)
                    splitter.emplace(pRead, nMode);
            }
            const ssize_t r = ::read(file.Get(), pRead + nLen, std::min(nCap - nLen, kReadPiece));
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                const int nErrno = errno;
                if (nLen > 0)
                    m_nLineEnding = DetectLineEnding(pRead, nLen);
                return Fail(EFileFailure::System, nErrno);
            }
            if (r == 0)
                break;
            nLen += std::size_t(r);
            if (!splitter && nLen >= kDetectBlock) {
                nMode = DetectLineEnding(pRead, nLen);
                splitter.emplace(pRead, nMode);
            }
            if (splitter && !bTooLong)
                bTooLong = !splitter->Feed(pRead + nLen, addLine) || splitter->OpenLineBytes() > m_nMaxLine + 1;
            if (bCheckUtf8)
                utf8.Feed(pRead, nLen);
            // A line past the limit is refused at once, without reading gigabytes more,
            // where the encoding cannot shorten it: bytes taken as they are, or UTF-8 (the
            // text so far is valid UTF-8). GB18030 can decode shorter, so its load goes on.
            if (bTooLong && !bProbed && nRequested != ENC_GB18030) {
                // Once: the bytes so far, up to the last whole character, are UTF-8 or not.
                bProbed = true;
                std::size_t nWhole = nLen;
                for (int i = 0; i < 3 && nWhole > 0 && (static_cast<unsigned char>(pRead[nWhole - 1]) & 0xC0) == 0x80; ++i)
                    --nWhole;
                if (nWhole > 0 && static_cast<unsigned char>(pRead[nWhole - 1]) >= 0xC0)
                    --nWhole;
                CUtf8Check probe = utf8;
                if (!bCheckUtf8 || probe.Finish(pRead, nWhole))
                    return Fail(EFileFailure::LineTooLong);
            }
            if (onProgress && !onProgress(nLen, std::uint64_t(st.st_size)))
                return Fail(EFileFailure::Cancelled);
        }
        file.Close();
        if (!splitter) {
            nMode = DetectLineEnding(pRead, nLen);
            splitter.emplace(pRead, nMode);
        }
        m_nLineEnding = nMode;
        // Empty lines too point into the block (there is always a byte past the text): the
        // buffer tells loaded lines by their address.
        bTooLong = bTooLong || !splitter->Finish(pRead + nLen, addLine);

        // What the bytes are valid as decides the encoding, never a guess from a sample.
        // CR and LF are the same bytes in every encoding here and never part of a longer
        // sequence, so the converted text splits into the same lines as the file.
        const bool bBom = nLen >= kUtf8Bom.size() && std::memcmp(pRead, kUtf8Bom.data(), kUtf8Bom.size()) == 0;
        int nEncoding = nRequested;
        if (bCheckUtf8)
            nEncoding = utf8.Finish(pRead, nLen) ? (bBom ? ENC_UTF8_BOM : ENC_UTF8)
                      : nEncoding == ENC_DETECT   ? ENC_GB18030
                                                  : ENC_BYTES;
        if (nEncoding == ENC_GB18030) {
            lines.Clear();
            CGb18030Codec codec;
            const std::size_t nNeed = CGb18030Codec::InPlaceHead(nLen);
            CMappedMemory decoded(nHead >= nNeed ? 0 : CGb18030Codec::DecodedCapacity(nLen));
            char* const pOut = nHead >= nNeed ? pRead - nNeed : decoded.Data();
            std::size_t nDecoded = 0;
            // A failed decode leaves the bytes as they were read.
            const char* pText = pRead;
            // Detected, a GB18030 file with a stray byte or two stays GB18030 with those
            // bytes kept, when that reads better than taking it as UTF-8 with bad bytes.
            const std::size_t nMaxKept = nRequested == ENC_DETECT ? KeepableBadBytes(pRead, nLen) : 0;
            if (codec.Decode(pRead, nLen, pOut, nDecoded, nMaxKept, m_nKeptBadBytes)) {
                if (decoded.Data())
                    bytes = std::move(decoded);
                else // the rest of the bytes decoded in place is dead
                    bytes.ReleaseFrom(std::size_t(pOut - bytes.Data()) + nDecoded + 1);
                pText = pOut;
                nLen = nDecoded;
            } else {
                nEncoding = ENC_BYTES;
                m_nKeptBadBytes = 0;
            }
            bTooLong = !CLineSplitter(pText, nMode).Finish(pText + nLen, addLine);
        }
        if (nEncoding == ENC_BYTES && nRequested != ENC_DETECT && nRequested != ENC_BYTES)
            return Fail(EFileFailure::NotInEncoding);
        if (bTooLong)
            return Fail(EFileFailure::LineTooLong);
        if (nEncoding == ENC_UTF8_BOM) {
            // The mark is kept out of the text: no separator byte is part of it, so it lies
            // in the first line.
            SLineInfo& first = lines[0];
            first.pText += kUtf8Bom.size();
            first.nChars -= std::int32_t(kUtf8Bom.size());
        }
        m_bytes = std::move(bytes);
        m_nEncoding = nEncoding;
    } catch (const std::bad_alloc&) {
        return Fail(EFileFailure::NoMemory);
    }
    return true;
}
