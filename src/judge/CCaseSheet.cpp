/*
 * Keeps the editable test cases of one program together with the result of each. m_set.cases and
 * m_results run in parallel: every edit changes both, and each result's index must equal its
 * place. Open fills the sheet from the folder that belongs to the source; edits mark it dirty, and
 * Save writes it back. Between BeginRun and EndRun edits are refused, because SetResult files
 * results by index.
 */
#include "judge/CCaseSheet.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
SCaseResult NotRun(int index)
{
    SCaseResult result;
    result.index = index;
    return result;
}
} // namespace

std::vector<std::string> CCaseSheet::Open(const std::string& sourcePath)
{
    m_source = sourcePath;
    m_set = {};
    m_files.clear();
    m_dirty = false;
    m_running = false;
    std::vector<std::string> problems;
    if (!sourcePath.empty()) {
        SCaseLoad load = casestore::Load(casestore::FolderFor(sourcePath));
        m_set = std::move(load.set);
        m_files = std::move(load.files);
        problems = std::move(load.problems);
    }
    m_results.assign(m_set.cases.size(), SCaseResult{});
    for (int i = 0; i < Count(); ++i)
        m_results[std::size_t(i)].index = i;
    return problems;
}

void CCaseSheet::Rename(const std::string& sourcePath)
{
    if (sourcePath == m_source)
        return;
    m_source = sourcePath;
    // The old folder's files belong to the old name.
    m_files.clear();
    // A sheet with no cases and default limits has nothing to carry over, so it does not become
    // dirty by a rename alone.
    m_dirty = !m_set.cases.empty() || !(m_set.limits == SJudgeLimits{});
}

std::string CCaseSheet::Folder() const
{
    return m_source.empty() ? std::string() : casestore::FolderFor(m_source);
}

void CCaseSheet::Changed(int index)
{
    m_dirty = true;
    // The old result judged the old contents, so it goes back to not run. An index out of range
    // only marks the sheet dirty.
    if (index >= 0 && index < Count())
        m_results[std::size_t(index)] = NotRun(index);
}

int CCaseSheet::Add(STestCase testCase)
{
    if (m_running)
        return -1;
    m_set.cases.push_back(std::move(testCase));
    // The result's place must exist before Changed writes to it.
    m_results.push_back({});
    Changed(Count() - 1);
    return Count() - 1;
}

int CCaseSheet::Duplicate(int index)
{
    if (!Editable(index))
        return -1;
    const STestCase copy = Case(index);
    m_set.cases.insert(m_set.cases.begin() + index + 1, copy);
    m_results.insert(m_results.begin() + index + 1, SCaseResult{});
    // The cases behind the copy moved one place down. Duplicating index 1 of three puts the copy
    // at 2 and the old 2 at 3, and both are renumbered; their results are otherwise kept until
    // Changed resets the copy's.
    for (int i = index + 1; i < Count(); ++i)
        m_results[std::size_t(i)].index = i;
    Changed(index + 1);
    return index + 1;
}

bool CCaseSheet::Remove(int index)
{
    if (!Editable(index))
        return false;
    m_set.cases.erase(m_set.cases.begin() + index);
    m_results.erase(m_results.begin() + index);
    for (int i = index; i < Count(); ++i)
        m_results[std::size_t(i)].index = i;
    // Set directly rather than through Changed, which would discard the result of the case that
    // moved into this place.
    m_dirty = true;
    return true;
}

bool CCaseSheet::Move(int index, int delta)
{
    const int to = index + delta;
    if (!Editable(index) || (delta != -1 && delta != 1) || to < 0 || to >= Count())
        return false;
    std::swap(m_set.cases[std::size_t(index)], m_set.cases[std::size_t(to)]);
    // Results travel with their cases, so a move loses no verdict; only the stored indexes have to
    // be set again.
    std::swap(m_results[std::size_t(index)], m_results[std::size_t(to)]);
    m_results[std::size_t(index)].index = index;
    m_results[std::size_t(to)].index = to;
    m_dirty = true;
    return true;
}

bool CCaseSheet::SetInput(int index, const std::string& text)
{
    if (!Editable(index))
        return false;
    // Setting the same text again succeeds without marking the sheet dirty or discarding the
    // result.
    if (Case(index).input != text) {
        m_set.cases[std::size_t(index)].input = text;
        Changed(index);
    }
    return true;
}

bool CCaseSheet::SetExpected(int index, const std::string& text)
{
    if (!Editable(index))
        return false;
    if (Case(index).expected != text) {
        m_set.cases[std::size_t(index)].expected = text;
        Changed(index);
    }
    return true;
}

bool CCaseSheet::SetLimits(const SJudgeLimits& limits)
{
    if (m_running)
        return false;
    if (!(limits == m_set.limits)) {
        m_set.limits = limits;
        m_dirty = true;
    }
    return true;
}

std::vector<std::string> CCaseSheet::Import(const std::string& folder, int& added)
{
    added = 0;
    if (m_running)
        return {};
    SCaseLoad load = casestore::Load(folder);
    if (!load.folderFound)
        return {"找不到文件夹 " + folder + "。"};
    std::error_code ec;
    // Without a limits file the sheet keeps its own limits. With the error code overload a failed
    // check does not throw and counts as no file.
    if (fs::exists(fs::path(folder) / casestore::kLimitsFile, ec))
        SetLimits(load.set.limits);
    for (STestCase& testCase : load.set.cases) {
        // Add refuses only during a run, which was ruled out above, so the count matches what was
        // appended.
        Add(std::move(testCase));
        ++added;
    }
    // The folder exists but gave no case; its limits may have been taken all the same.
    if (added == 0)
        load.problems.push_back(folder + " 中没有测试用例（.in 文件）。");
    // The move is needed because problems is a member of load and would otherwise be copied.
    return std::move(load.problems);
}

bool CCaseSheet::Export(const std::string& folder, std::string& error) const
{
    // Neither the dirty flag nor m_files changes, so an export does not stand in for Save.
    return casestore::Save(folder, m_set, error);
}

void CCaseSheet::BeginRun()
{
    m_running = true;
    for (int i = 0; i < Count(); ++i)
        m_results[std::size_t(i)] = NotRun(i);
}

void CCaseSheet::SetResult(const SCaseResult& result)
{
    // A result whose index matches no case is dropped.
    if (result.index >= 0 && result.index < Count())
        m_results[std::size_t(result.index)] = result;
}

bool CCaseSheet::Save(std::string& error)
{
    // A sheet without a source reports success but stays dirty, so its cases are written by the
    // first Save after Rename gives it a name.
    if (!m_dirty || m_source.empty())
        return true;
    // On failure m_files and the dirty flag stay as they were, so the next Save tries again with
    // the same list of files to replace.
    if (!casestore::Save(Folder(), m_set, error, m_files))
        return false;
    // Saving numbered the cases 1..N: those are the files now.
    m_files.clear();
    m_dirty = false;
    return true;
}
