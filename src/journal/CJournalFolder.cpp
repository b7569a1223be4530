/*
 * Creates, finds and removes journal files in one folder, with flock telling a journal in use from
 * one left behind. CreateJournal returns a descriptor that holds the lock, and the kernel drops
 * that lock when the process dies, so ClaimOrphans can take the files whose lock it gets. An
 * orphan's descriptor then belongs to the caller: a document journal adopts it, Release closes it
 * and keeps the file, or Discard removes the file as well.
 */
#include "journal/CJournalFolder.h"

#include "journal/CMappedJournal.h"
#include "journal/JournalRecords.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kSuffix = ".tjnl";
constexpr std::string_view kTempSuffix = ".new";

// A replacement whose writer died before renaming it: the journal it was to replace still
// holds the same text.
void RemoveUnheld(const std::string& file)
{
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    // Getting the lock shows that no live writer holds the file; LOCK_NB makes a held one fail at
    // once instead of stalling the scan.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        unlink(file.c_str());
    close(fd);
}

bool MakeDirs(const std::string& dir)
{
    std::string partial;
    // Makes each prefix in turn: for /a/b first /a, then /a/b. Starting at 1 passes over the
    // leading slash, and a prefix that exists already is no failure.
    for (std::size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/')
            continue;
        partial = dir.substr(0, i);
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

CJournalFolder::CJournalFolder(std::string dir) : m_dir(std::move(dir)) {}

std::string CJournalFolder::DefaultDir()
{
    // A relative XDG_STATE_HOME is ignored, as it would make the folder depend on the working
    // directory.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::string(state) + "/tarnc/journal";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/state/tarnc/journal";
}

bool CJournalFolder::Ensure()
{
    if (!MakeDirs(m_dir))
        return false;
    // Unsaved work is nobody else's business.
    chmod(m_dir.c_str(), 0700);
    return true;
}

std::string CJournalFolder::NewJournalPath()
{
    // The counter keeps apart two journals that this process starts in the same second.
    return m_dir + "/" + std::to_string(getpid()) + "-" + std::to_string(std::time(nullptr)) + "-" +
           std::to_string(++m_nCounter) + std::string(kSuffix);
}

int CJournalFolder::CreateJournal(std::string& path)
{
    if (!Ensure())
        return -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = NewJournalPath();
        // O_EXCL makes a name already taken fail instead of opening another writer's journal; the
        // next attempt gets a new counter value.
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // A scan of another Tarn C may have taken the empty file for a dead one's between
        // the open and the lock and removed it: then a new one.
        struct stat st {};
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &st) != 0 || st.st_nlink == 0) {
            close(fd);
            continue;
        }
        // The new name has to reach the disk too, or a power cut could lose a journal whose
        // records were synced.
        SyncDir();
        return fd;
    }
    return -1;
}

void CJournalFolder::SyncDir() const
{
    const int fd = open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

int CJournalFolder::CreateTemp(std::string& tempPath)
{
    if (!Ensure())
        return -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The leading dot and the other suffix keep a half-written replacement from being read as
        // a journal. It lies in the same folder so that a rename can put it in place in one step.
        tempPath = m_dir + "/." + std::to_string(getpid()) + "-" + std::to_string(++m_nCounter) + std::string(kTempSuffix);
        const int fd = open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        flock(fd, LOCK_EX | LOCK_NB);
        return fd;
    }
    return -1;
}

std::vector<SOrphanJournal> CJournalFolder::ClaimOrphans()
{
    std::vector<SOrphanJournal> found;
    DIR* dir = opendir(m_dir.c_str());
    if (!dir)
        return found;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > kTempSuffix.size() && name[0] == '.' &&
            name.compare(name.size() - kTempSuffix.size(), kTempSuffix.size(), kTempSuffix) == 0) {
            RemoveUnheld(m_dir + "/" + name);
            continue;
        }
        // The size test comes first because compare would otherwise start before the beginning of
        // a short name.
        if (name.size() <= kSuffix.size() || name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
            continue;
        SOrphanJournal orphan;
        orphan.file = m_dir + "/" + name;
        orphan.fd = open(orphan.file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (orphan.fd < 0)
            continue;
        struct stat st {};
        if (fstat(orphan.fd, &st) != 0 || !S_ISREG(st.st_mode) || flock(orphan.fd, LOCK_EX | LOCK_NB) != 0) {
            close(orphan.fd); // held by a running Tarn C, or not ours to read
            continue;
        }
        // The mapping lasts for this pass only, so the orphan gets its own copies of the path and
        // title.
        const CMappedJournal mapped(orphan.fd);
        std::size_t nGood = 0;
        const auto records = journal::ReadJournal(mapped.Bytes(), nGood);
        if (records.size() < 2 || records.front().type != journal::ERecord::Header) {
            // Nothing to give back: a journal cut before its first record, or right after
            // its header (a snapshot cut off would otherwise read as an empty text).
            unlink(orphan.file.c_str());
            close(orphan.fd);
            continue;
        }
        orphan.path = records.front().header.path;
        orphan.title = records.front().header.title;
        // The file's modification time stands in when there is no mark; otherwise each mark
        // overwrites the one before, and the last decides.
        orphan.nLastChangeSec = std::int64_t(st.st_mtime);
        for (const auto& r : records)
            if (r.type == journal::ERecord::Mark) {
                orphan.nTextBytes = r.nTextBytes;
                orphan.nLastChangeSec = r.nTimeSec;
            }
        found.push_back(std::move(orphan));
    }
    closedir(dir);
    std::sort(found.begin(), found.end(), [](const SOrphanJournal& a, const SOrphanJournal& b) {
        return a.nLastChangeSec < b.nLastChangeSec;
    });
    return found;
}

void CJournalFolder::Release(SOrphanJournal& orphan)
{
    if (orphan.fd >= 0)
        close(orphan.fd);
    orphan.fd = -1;
}

void CJournalFolder::Discard(SOrphanJournal& orphan)
{
    // The name goes while the lock is still held, so that no other scan can claim the journal in
    // between.
    unlink(orphan.file.c_str());
    Release(orphan);
}
