// The journal of unsaved work on a big document: what it adds to a keystroke, what a flush
// costs, and how long a restore takes.
//
//   journal_bench [size-MB=100]
#include "buffer/CCrystalTextBuffer.h"
#include "journal/CDocumentJournal.h"
#include "journal/CJournalFolder.h"
#include "journal/JournalRestore.h"
#include "SampleSource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Takes a copy, so sorting leaves the caller's samples in order. The index is p times the size,
// cut to a whole number: of 20 000 samples, 0.5 picks index 10 000 and 0.99 index 19 800. The
// limit matters for p = 1, which would point one past the end. The vector must not be empty, as
// size() - 1 would wrap around.
double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// Types nKeys characters at random places, each one timed with the journal listening.
void TypeAndMeasure(CCrystalTextBuffer& buffer, CDocumentJournal& journal, const char* label)
{
    // The fixed seed makes every run of the benchmark type at the same places in the same file.
    // The second pass goes on with the sequence, so it visits other lines than the first.
    std::mt19937 rng(7);
    std::vector<double> withJournal, without;
    for (int pass = 0; pass < 2; ++pass) {
        buffer.SetEditRecorder(pass == 0 ? &journal : nullptr);
        auto& times = pass == 0 ? withJournal : without;
        for (int k = 0; k < 20000; ++k) {
            const int y = int(rng() % unsigned(buffer.LineCount()));
            int nEndLine = 0, nEndChar = 0;
            // The line is picked before the clock starts, and the time is worked out before
            // push_back runs, so neither the random numbers nor the growth of the vector is
            // measured.
            const auto t0 = Clock::now();
            buffer.EditInsert(nullptr, y, 0, "x", nEndLine, nEndChar);
            times.push_back(Ms(t0, Clock::now()));
        }
    }
    // The second pass left the buffer without a recorder; the caller's next insert has to reach
    // the journal again.
    buffer.SetEditRecorder(&journal);
    std::printf("%s: keystroke p50 %.4f ms, p99 %.4f ms with the journal; %.4f / %.4f ms without\n", label,
                Percentile(withJournal, 0.5), Percentile(withJournal, 0.99), Percentile(without, 0.5),
                Percentile(without, 0.99));
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t nMB = argc > 1 ? std::size_t(std::atoi(argv[1])) : 100;
    const std::string dir = std::filesystem::temp_directory_path() / ("journal-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/big.c";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a buffer loads it. The size counts in units of 2^20 bytes.
    std::ofstream(path, std::ios::binary) << samplesource::Text(nMB << 20);
    CJournalFolder folder(dir + "/journal");

    // A document loaded from a big file: the journal names the file and holds the changes.
    {
        CCrystalTextBuffer buffer;
        buffer.LoadTextFile(path);
        // The journal keeps working with this buffer, and the lambda refers to path, so both are
        // declared before it and outlive it.
        CDocumentJournal journal(folder, buffer, [&] { return CDocumentJournal::SIdentity{path, "big.c"}; });
        journal.Restart(path);
        TypeAndMeasure(buffer, journal, "file base");
        auto t0 = Clock::now();
        journal.Flush(1);
        std::printf("file base: first flush (hashes the file) %.1f ms\n", Ms(t0, Clock::now()));
        int nEndLine = 0, nEndChar = 0;
        // Gives the second flush one new change to write, now that the first has dealt with the 20
        // 000 recorded ones.
        buffer.EditInsert(nullptr, 5, 0, "y", nEndLine, nEndChar);
        t0 = Clock::now();
        journal.Flush(2);
        std::printf("file base: later flush %.2f ms\n", Ms(t0, Clock::now()));
        const int fd = open(journal.FilePath().c_str(), O_RDONLY);
        CCrystalTextBuffer restored;
        t0 = Clock::now();
        const SRestoreReport report = RestoreJournal(fd, restored);
        std::printf("file base: restore %.0f ms (%s)\n", Ms(t0, Clock::now()),
                    report.result == ERestoreResult::Restored ? "restored" : "FAILED");
        close(fd);
        // The journal is destroyed before the buffer, being declared after it, so the buffer must
        // let go of it first.
        buffer.SetEditRecorder(nullptr);
    }
    // A journal that holds the whole text: an untitled document, or a compacted journal.
    {
        CCrystalTextBuffer buffer;
        buffer.LoadTextFile(path);
        CDocumentJournal journal(folder, buffer, [&] { return CDocumentJournal::SIdentity{path, "big.c"}; });
        // The limit is 2^40 bytes, far above the size of the sample. The cast is needed because
        // shifting a plain int by 40 is undefined.
        journal.SetSnapshotBelow(std::uint64_t(1) << 40); // as if small: the first flush writes the text
        journal.Restart(path);
        // Attached by hand, since TypeAndMeasure, which does it for the first document, is not
        // called here.
        buffer.SetEditRecorder(&journal);
        int nEndLine = 0, nEndChar = 0;
        buffer.EditInsert(nullptr, 0, 0, "x", nEndLine, nEndChar);
        auto t0 = Clock::now();
        journal.Flush(1);
        std::printf("snapshot: first flush (writes the text) %.0f ms\n", Ms(t0, Clock::now()));
        const int fd = open(journal.FilePath().c_str(), O_RDONLY);
        CCrystalTextBuffer restored;
        t0 = Clock::now();
        const SRestoreReport report = RestoreJournal(fd, restored);
        std::printf("snapshot: restore %.0f ms (%s)\n", Ms(t0, Clock::now()),
                    report.result == ERestoreResult::Restored ? "restored" : "FAILED");
        close(fd);
        buffer.SetEditRecorder(nullptr);
    }
    // Both blocks have ended, so the journals and buffers that used these files are gone by now.
    std::filesystem::remove_all(dir);
}
