// Fuzz target: each input is a script of edits, copies, undo, redo and saves that runs over
// a fresh text buffer and is checked step by step against a model of its lines.
#include "support/BufferEditScript.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A private folder for the script's file, in memory where the system has /dev/shm (saves
// sync the disk), removed when the program ends.
class CScriptFolder {
public:
    CScriptFolder()
    {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        m_path = (base / "tarn-fuzz-XXXXXX").string();
        if (!::mkdtemp(m_path.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
    }
    ~CScriptFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& ScriptFolder()
{
    static const CScriptFolder folder;
    return folder.Path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string failure = bufferscript::RunScript(pData, nSize, ScriptFolder());
    if (!failure.empty()) {
        std::fprintf(stderr, "buffer script failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
