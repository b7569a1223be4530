#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bytes of a journal file: a magic, then records, each framed by its length and closed
// by a checksum, so that a file cut anywhere (a kill in the middle of a write) reads back as the
// records before the cut.
namespace journal {

inline constexpr std::string_view kMagic = "TARNJNL1";

enum class ERecord : std::uint8_t {
    Header = 'H',   // who the journal belongs to and the text it starts from
    Snapshot = 'S', // the whole text: everything before it no longer matters
    Insert = 'I',
    Delete = 'D',
    Line = 'L',     // one line's new bytes
    Mark = 'T',     // at each flush: the text's size and the time, for the restore list
};

struct SHeader {
    bool bFileBase = false;      // the text starts from the file at path, else from nothing
    std::uint64_t nBaseSize = 0;
    std::int64_t nBaseMtimeNs = 0;
    std::uint64_t nBaseHash = 0;
    int nLineEnding = 0;
    std::string path;            // empty for an untitled document
    std::string title;
};

struct SRecord {
    ERecord type = ERecord::Mark;
    SHeader header;                 // Header
    int nLine = 0, nPos = 0;        // Insert, Line (nLine), Delete (start)
    int nEndLine = 0, nEndPos = 0;  // Delete
    int nLineEnding = 0;            // Snapshot
    // Insert, Line, Snapshot. Records read from a journal view its bytes: they live as long
    // as the bytes they were read from.
    std::string_view text;
    std::vector<std::size_t> breaks; // Insert, Snapshot: offsets of the CR LF pairs in text
    std::uint64_t nTextBytes = 0;   // Mark
    std::int64_t nTimeSec = 0;      // Mark
    int nEncoding = 0;              // Mark: what the text is saved as
};

void AppendRecord(std::string& out, const SRecord& record);

// Reads records from the start of data (after the magic); stops at the first record that is
// cut off or fails its checksum. nGoodBytes gets the length of the sound prefix.
std::vector<SRecord> ReadRecords(std::string_view data, std::size_t& nGoodBytes);
// The same for a whole journal file, magic first: nothing when the magic is missing, and
// nGoodBytes counts from the start of the file.
std::vector<SRecord> ReadJournal(std::string_view file, std::size_t& nGoodBytes);

// A fast 64-bit hash: of a base file's bytes, to know it again, and of each record.
std::uint64_t HashBytes(std::string_view bytes, std::uint64_t nSeed = 0);

// The same hash taken piece by piece, for bytes that are read a piece at a time: every
// piece but the last must be a multiple of kPieceUnit bytes, and the total is known first.
class CByteHasher {
public:
    static constexpr std::size_t kPieceUnit = 8;
    explicit CByteHasher(std::uint64_t nTotalBytes, std::uint64_t nSeed = 0);
    void Add(std::string_view piece);
    std::uint64_t Finish() const;

private:
    std::uint64_t m_h;
    std::uint64_t m_nTail = 0;
    std::uint64_t m_tailWord = 0;
};

} // namespace journal
