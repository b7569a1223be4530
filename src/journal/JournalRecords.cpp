/*
 * Turns journal records into bytes and back, and computes the 64-bit hash used for record
 * checksums and base files. AppendRecord frames a record as an eight-byte payload length, a type
 * byte, the payload and a four-byte checksum. ReadRecords walks the same frames and gives each
 * payload to ReadPayload, which must take the fields in exactly the order and widths AppendRecord
 * wrote them. Numbers are stored in the machine's own byte order. Reading ends at the first frame
 * that fails, and nothing behind it is looked at.
 */
#include "journal/JournalRecords.h"

#include <cstring>

namespace journal {

namespace {

// The width of T is part of the file format, so callers name it outright instead of letting it
// follow the argument: an int field goes out as std::int32_t, a size as std::uint64_t.
template <class T>
void Put(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

void PutText(std::string& out, std::string_view text)
{
    Put<std::uint64_t>(out, text.size());
    out.append(text);
}

void PutBreaks(std::string& out, const std::vector<std::size_t>& breaks)
{
    Put<std::uint64_t>(out, breaks.size());
    for (std::size_t b : breaks)
        Put<std::uint64_t>(out, b);
}

// Reads fields from one record's payload; any read past its end makes the record bad.
class CFieldReader {
public:
    explicit CFieldReader(std::string_view data) : m_data(data) {}
    bool Ok() const { return m_bOk; }
    bool AtEnd() const { return m_nAt == m_data.size(); }

    template <class T>
    T Get()
    {
        T value{};
        // m_nAt never passes the end, so the subtraction cannot wrap. A failed read returns zero
        // and does not advance; m_bOk then stays false, which lets ReadPayload read all its fields
        // and ask once at the end.
        if (m_data.size() - m_nAt < sizeof(T)) {
            m_bOk = false;
            return value;
        }
        std::memcpy(&value, m_data.data() + m_nAt, sizeof(T));
        m_nAt += sizeof(T);
        return value;
    }
    std::string_view GetText()
    {
        const auto n = Get<std::uint64_t>();
        // The length is compared with what is left rather than added to m_nAt, since a damaged
        // length near the 64-bit limit would overflow the sum.
        if (!m_bOk || m_data.size() - m_nAt < n) {
            m_bOk = false;
            return {};
        }
        const std::string_view s = m_data.substr(m_nAt, std::size_t(n));
        m_nAt += std::size_t(n);
        return s;
    }
    std::vector<std::size_t> GetBreaks(std::size_t nTextSize)
    {
        const auto n = Get<std::uint64_t>();
        std::vector<std::size_t> breaks;
        // Bounds the count by the bytes present before reserve, so a damaged count cannot ask for
        // a huge allocation: with 20 bytes left, at most 2 breaks are accepted.
        if (!m_bOk || (m_data.size() - m_nAt) / 8 < n) {
            m_bOk = false;
            return breaks;
        }
        breaks.reserve(std::size_t(n));
        std::size_t nMin = 0;
        for (std::uint64_t i = 0; i < n; ++i) {
            const auto b = std::size_t(Get<std::uint64_t>());
            // Breaks are CR LF pairs inside the text, in order and apart.
            if (b < nMin || b + 2 > nTextSize) {
                m_bOk = false;
                return {};
            }
            breaks.push_back(b);
            // The next pair may follow directly but not overlap: after a break at 3, one at 5 is
            // accepted and one at 4 is refused.
            nMin = b + 2;
        }
        return breaks;
    }

private:
    std::string_view m_data;
    std::size_t m_nAt = 0;
    bool m_bOk = true;
};

// On false, r may be partly filled and must be dropped. Text fields stay views into payload, while
// the header's path and title are copied.
bool ReadPayload(ERecord type, std::string_view payload, SRecord& r)
{
    CFieldReader in(payload);
    r.type = type;
    switch (type) {
    case ERecord::Header:
        r.header.bFileBase = in.Get<std::uint8_t>() != 0;
        r.header.nBaseSize = in.Get<std::uint64_t>();
        r.header.nBaseMtimeNs = in.Get<std::int64_t>();
        r.header.nBaseHash = in.Get<std::uint64_t>();
        r.header.nLineEnding = in.Get<std::int32_t>();
        r.header.path = std::string(in.GetText());
        r.header.title = std::string(in.GetText());
        break;
    case ERecord::Snapshot:
        r.nLineEnding = in.Get<std::int32_t>();
        r.text = in.GetText();
        // The text has to be read first, because its size is the limit the breaks are checked
        // against.
        r.breaks = in.GetBreaks(r.text.size());
        break;
    case ERecord::Insert:
        r.nLine = in.Get<std::int32_t>();
        r.nPos = in.Get<std::int32_t>();
        r.text = in.GetText();
        r.breaks = in.GetBreaks(r.text.size());
        break;
    case ERecord::Delete:
        r.nLine = in.Get<std::int32_t>();
        r.nPos = in.Get<std::int32_t>();
        r.nEndLine = in.Get<std::int32_t>();
        r.nEndPos = in.Get<std::int32_t>();
        break;
    case ERecord::Line:
        r.nLine = in.Get<std::int32_t>();
        r.text = in.GetText();
        break;
    case ERecord::Mark:
        r.nTextBytes = in.Get<std::uint64_t>();
        r.nTimeSec = in.Get<std::int64_t>();
        r.nEncoding = in.Get<std::int32_t>();
        break;
    default:
        return false;
    }
    // Leftover bytes make a record as bad as missing ones, so adding a field to a record type
    // makes this reader refuse it until the field is read here too.
    return in.Ok() && in.AtEnd();
}

std::uint32_t RecordChecksum(char type, std::string_view payload)
{
    // The type serves as the seed, so a changed type byte alters the checksum although it is not
    // part of the payload. The low 32 bits of the hash are kept.
    return std::uint32_t(HashBytes(payload, std::uint8_t(type)));
}

} // namespace

std::uint64_t HashBytes(std::string_view bytes, std::uint64_t nSeed)
{
    CByteHasher hasher(bytes.size(), nSeed);
    hasher.Add(bytes);
    return hasher.Finish();
}

namespace {
constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
} // namespace

// The total goes into the starting state, so hashing in pieces matches HashBytes only if the
// pieces add up to exactly nTotalBytes.
CByteHasher::CByteHasher(std::uint64_t nTotalBytes, std::uint64_t nSeed)
    : m_h((0x243F6A8885A308D3ull + nSeed * kMul) ^ nTotalBytes)
{
}

void CByteHasher::Add(std::string_view piece)
{
    // Eight bytes a step, multiply and fold: a page-cache read bounds it, not the mixing.
    const char* p = piece.data();
    std::size_t n = piece.size();
    std::uint64_t h = m_h;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ (w * kMul)) * kMul;
        h ^= h >> 29;
    }
    m_h = h;
    // The tail is replaced, not extended, by each call, which is why only the last piece may have
    // a length that is not a multiple of 8. A last piece of 20 bytes gives two mixed words and a
    // 4-byte tail; the zeroing fixes the unused bytes of the word.
    m_tailWord = 0;
    if (n > 0)
        std::memcpy(&m_tailWord, p, n);
    m_nTail = n;
}

std::uint64_t CByteHasher::Finish() const
{
    const std::uint64_t h = (m_h ^ (m_tailWord * kMul) ^ m_nTail) * kMul;
    // Folds the high half into the low one, which matters to RecordChecksum as it drops the high
    // half.
    return h ^ (h >> 32);
}

// r.text must not view bytes of out: out grows here and may move its storage.
void AppendRecord(std::string& out, const SRecord& r)
{
    // Built where it will stay: a snapshot's payload is the whole text.
    const std::size_t nLengthAt = out.size();
    // Holds the place of the length, which is filled in once the payload is complete. The place is
    // remembered as an offset because a pointer would not survive a reallocation.
    Put<std::uint64_t>(out, 0);
    const char type = char(r.type);
    out.push_back(type);
    const std::size_t nPayloadAt = out.size();
    std::string& payload = out;
    switch (r.type) {
    case ERecord::Header:
        Put<std::uint8_t>(payload, r.header.bFileBase ? 1 : 0);
        Put<std::uint64_t>(payload, r.header.nBaseSize);
        Put<std::int64_t>(payload, r.header.nBaseMtimeNs);
        Put<std::uint64_t>(payload, r.header.nBaseHash);
        Put<std::int32_t>(payload, r.header.nLineEnding);
        PutText(payload, r.header.path);
        PutText(payload, r.header.title);
        break;
    case ERecord::Snapshot:
        Put<std::int32_t>(payload, r.nLineEnding);
        PutText(payload, r.text);
        PutBreaks(payload, r.breaks);
        break;
    case ERecord::Insert:
        Put<std::int32_t>(payload, r.nLine);
        Put<std::int32_t>(payload, r.nPos);
        PutText(payload, r.text);
        PutBreaks(payload, r.breaks);
        break;
    case ERecord::Delete:
        Put<std::int32_t>(payload, r.nLine);
        Put<std::int32_t>(payload, r.nPos);
        Put<std::int32_t>(payload, r.nEndLine);
        Put<std::int32_t>(payload, r.nEndPos);
        break;
    case ERecord::Line:
        Put<std::int32_t>(payload, r.nLine);
        PutText(payload, r.text);
        break;
    case ERecord::Mark:
        Put<std::uint64_t>(payload, r.nTextBytes);
        Put<std::int64_t>(payload, r.nTimeSec);
        Put<std::int32_t>(payload, r.nEncoding);
        break;
    }
    const std::uint64_t nPayload = out.size() - nPayloadAt;
    std::memcpy(out.data() + nLengthAt, &nPayload, sizeof nPayload);
    // The checksum is computed before Put appends it, so the view ends with the payload. The
    // length field is covered too, since the hash mixes in the payload's size.
    Put<std::uint32_t>(out, RecordChecksum(type, std::string_view(out).substr(nPayloadAt)));
}

std::vector<SRecord> ReadRecords(std::string_view data, std::size_t& nGoodBytes)
{
    std::vector<SRecord> records;
    std::size_t at = 0;
    nGoodBytes = 0;
    for (;;) {
        // A frame takes 13 bytes besides its payload. Checking for them first keeps the
        // subtraction in the next test from wrapping: with 40 bytes left, a payload of up to 27 is
        // accepted.
        if (data.size() - at < 8 + 1 + 4)
            break;
        std::uint64_t nPayload;
        std::memcpy(&nPayload, data.data() + at, 8);
        if (nPayload > data.size() - at - 13)
            break;
        const char type = data[at + 8];
        const std::string_view payload = data.substr(at + 9, std::size_t(nPayload));
        std::uint32_t crc;
        std::memcpy(&crc, data.data() + at + 9 + nPayload, 4);
        if (crc != RecordChecksum(type, payload))
            break;
        SRecord r;
        if (!ReadPayload(ERecord(std::uint8_t(type)), payload, r))
            break;
        records.push_back(std::move(r));
        // A Mark has a payload of 8 + 8 + 4 = 20 bytes, so the next frame starts 33 bytes on.
        // nGoodBytes moves only after a record passed every test and so always falls on a frame
        // boundary.
        at += 13 + std::size_t(nPayload);
        nGoodBytes = at;
    }
    return records;
}

std::vector<SRecord> ReadJournal(std::string_view file, std::size_t& nGoodBytes)
{
    nGoodBytes = 0;
    // A file shorter than the magic yields a shorter view and fails the comparison, so it needs no
    // case of its own.
    if (file.substr(0, kMagic.size()) != kMagic)
        return {};
    std::vector<SRecord> records = ReadRecords(file.substr(kMagic.size()), nGoodBytes);
    // A file with the magic and no sound record gives an empty list and a count of 8.
    nGoodBytes += kMagic.size();
    return records;
}

} // namespace journal
