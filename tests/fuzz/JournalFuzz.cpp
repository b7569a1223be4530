// Journals as a crash, a full disk or a damaged disk may leave them: the input is cut into
// records of any type and payload, each framed with a sound length and checksum so that the
// payload parser and the rebuild see them. Reading and rebuilding must stay within bounds
// whatever the records say.
#include "buffer/CCrystalTextBuffer.h"
#include "journal/JournalRecords.h"
#include "journal/JournalRestore.h"

#include <cstdint>
#include <cstring>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

void Put64(std::string& out, std::uint64_t v)
{
    char b[8];
    std::memcpy(b, &v, 8);
    out.append(b, 8);
}

// A valid header first, so that most inputs reach the records after it.
std::string Header()
{
    journal::SRecord header;
    header.type = journal::ERecord::Header;
    header.header.title = "Brisk1";
    std::string bytes(journal::kMagic);
    journal::AppendRecord(bytes, header);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static const std::string kHeader = Header();
    std::string file = kHeader;
    static constexpr char kTypes[] = {'H', 'S', 'I', 'D', 'L', 'T', 'X'};
    std::size_t at = 0;
    while (at + 2 <= nSize) {
        const char type = kTypes[pData[at] % sizeof kTypes];
        const std::size_t n = std::min<std::size_t>(pData[at + 1], nSize - at - 2);
        const std::string_view payload(reinterpret_cast<const char*>(pData + at + 2), n);
        Put64(file, n);
        file.push_back(type);
        file.append(payload);
        const auto sum = std::uint32_t(journal::HashBytes(payload, std::uint8_t(type)));
        file.append(reinterpret_cast<const char*>(&sum), 4);
        at += 2 + n;
    }
    // A torn tail too, now and then.
    if (nSize % 3 == 0 && file.size() > kHeader.size())
        file.resize(file.size() - 1 - nSize % 7);

    const int fd = memfd_create("journal", 0);
    if (fd < 0)
        return 0;
    if (write(fd, file.data(), file.size()) == ssize_t(file.size())) {
        CCrystalTextBuffer buffer;
        RestoreJournal(fd, buffer);
    }
    close(fd);
    return 0;
}
