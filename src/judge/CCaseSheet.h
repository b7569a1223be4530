#pragma once

// The cases of one program as the user edits them: the set, the last run's result of each
// case, and whether the folder on disk is behind. The sheet is written at once after each
// change (the shell calls Save shortly after), so nothing typed waits for the document's save.

#include "judge/CJudgeRunner.h"
#include "judge/CaseStore.h"
#include "judge/TestCase.h"

#include <string>
#include <vector>

class CCaseSheet {
public:
    // The cases of the program at sourcePath (empty: a document never saved, whose cases stay
    // here until it has a name). Problems found while reading are returned, one sentence each.
    std::vector<std::string> Open(const std::string& sourcePath);
    // The document was saved under another name: its cases go along to the new folder at the
    // next Save, and the old folder is left as it is.
    void Rename(const std::string& sourcePath);
    const std::string& SourcePath() const { return m_source; }
    std::string Folder() const;

    const STestSet& Set() const { return m_set; }
    int Count() const { return int(m_set.cases.size()); }
    const STestCase& Case(int index) const { return m_set.cases[std::size_t(index)]; }
    // One per case; Pending until the case has run, and again after it was changed.
    const SCaseResult& Result(int index) const { return m_results[std::size_t(index)]; }

    // Edits. While a run is going the cases keep their places and contents (the results
    // arrive by index), and every edit is refused.
    int Add(STestCase testCase = {});
    int Duplicate(int index);
    bool Remove(int index);
    // Moves a case one place up (-1) or down (+1); false at either end.
    bool Move(int index, int delta);
    bool SetInput(int index, const std::string& text);
    bool SetExpected(int index, const std::string& text);
    bool SetLimits(const SJudgeLimits& limits);
    // Appends the cases of a judge folder and takes its limits when it has a limits file.
    // Problems are returned as Open does; the count of cases added in added.
    std::vector<std::string> Import(const std::string& folder, int& added);
    // Writes the set, numbered from 1, into folder (a copy: the sheet keeps its own folder).
    bool Export(const std::string& folder, std::string& error) const;

    // The run: results come back by the index the run started with.
    bool IsRunning() const { return m_running; }
    void BeginRun();
    void SetResult(const SCaseResult& result);
    void EndRun() { m_running = false; }

    // The folder on disk is behind the sheet.
    bool IsDirty() const { return m_dirty; }
    // Writes the folder when it is behind and the document has a name. False with a sentence
    // in error when it could not be written; the sheet then stays dirty.
    bool Save(std::string& error);

private:
    bool Editable(int index) const { return !m_running && index >= 0 && index < Count(); }
    void Changed(int index);

    std::string m_source;
    STestSet m_set;
    std::vector<SCaseResult> m_results;
    // The files the cases were read from: saving replaces them.
    std::vector<std::string> m_files;
    bool m_dirty = false;
    bool m_running = false;
};
