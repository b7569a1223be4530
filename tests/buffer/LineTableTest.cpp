/*
 * Checks CLineTable against a plain std::vector<int> that receives the same edits, with a tag in
 * nChars giving each line its identity. A fixed random seed drives inserts and erases, and the
 * whole table is read back after every step, so a line that was lost, doubled or moved shows up
 * right after the edit that caused it. The final table then serves the searches, and the test ends
 * by emptying and refilling it.
 */
#include "buffer/CLineTable.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

SLineInfo Tagged(int nTag)
{
    SLineInfo line;
    line.nChars = nTag;
    // The flag is derived from the tag, so the search checks can work out from the model alone
    // which lines are flagged: tags 0, 7, 14 and so on.
    line.dwLineFlags = std::uint32_t(nTag % 7 == 0);
    return line;
}

void ExpectSame(const CLineTable& table, const std::vector<int>& model)
{
    std::vector<int> seen(std::size_t(table.Size()));
    for (int i = 0; i < table.Size(); ++i)
        seen[std::size_t(i)] = table[i].nChars;
    ASSERT_TRUE(seen == model);
}

// Random inserts (single, small, block-sized) and removals against a plain vector, across
// many blocks: splits, merges and the block starts must keep every index where it was.
TEST(LineTable, BehavesAsAnArrayUnderRandomEdits)
{
    std::mt19937 rng(1234);
    CLineTable table;
    std::vector<int> model;
    int nNextTag = 0;
    for (int i = 0; i < 5000; ++i) {
        table.Append(Tagged(nNextTag));
        model.push_back(nNextTag++);
    }
    for (int step = 0; step < 600; ++step) {
        const int nSize = int(model.size());
        const int op = int(rng() % 10);
        if (op < 5 || nSize == 0) {
            const int n = op == 0 ? CLineTable::kBlockCap + int(rng() % 2000) : 1 + int(rng() % 5);
            const int at = int(rng() % std::uint32_t(nSize + 1));
            std::vector<SLineInfo> lines;
            std::vector<int> tags;
            for (int k = 0; k < n; ++k) {
                lines.push_back(Tagged(nNextTag));
                tags.push_back(nNextTag++);
            }
            model.insert(model.begin() + at, tags.begin(), tags.end());
            table.Insert(at, lines.data(), n);
        } else {
            const int at = int(rng() % std::uint32_t(nSize));
            // at is below nSize, so nSize - at is at least 1 and the modulus is never zero. Only
            // op 9 may remove up to 6000 lines in one call.
            const int n = 1 + int(rng() % std::uint32_t(std::min(nSize - at, op == 9 ? 6000 : 4)));
            table.Erase(at, n);
            model.erase(model.begin() + at, model.begin() + at + n);
        }
        ExpectSame(table, model);
    }

    // Searches agree with the model in both directions.
    const auto flagged = [](const SLineInfo& line) { return line.dwLineFlags != 0; };
    const int nSize = int(model.size());
    for (int from = 0; from < nSize; from += 397) {
        int expectedFwd = -1, expectedBack = -1;
        for (int i = from; i < nSize && expectedFwd < 0; ++i)
            if (model[std::size_t(i)] % 7 == 0)
                expectedFwd = i;
        for (int i = from; i >= 0 && expectedBack < 0; --i)
            if (model[std::size_t(i)] % 7 == 0)
                expectedBack = i;
        EXPECT_EQ(table.FindForward(from, nSize, flagged), expectedFwd);
        // The end is exclusive: from + 1 makes from itself the first line looked at, as in the
        // model's loop.
        EXPECT_EQ(table.FindBackward(0, from + 1, flagged), expectedBack);
    }

    table.Erase(0, table.Size());
    EXPECT_EQ(table.Size(), 0);
    table.Insert(0, std::vector<SLineInfo>(3, Tagged(5)).data(), 3);
    EXPECT_EQ(table.Size(), 3);
    table.Clear();
    EXPECT_EQ(table.Size(), 0);
}

} // namespace
