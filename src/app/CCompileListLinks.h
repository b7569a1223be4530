#pragma once

#include "frame/COutputListModel.h"

#include <string>
#include <vector>

class CBriskApp;
class CBuildCommands;

// Ties the Compile list to the documents: gives each compiler line its tone and Chinese
// explanation, and takes a double-clicked message to its line, opening the file if need be.
class CCompileListLinks {
public:
    CCompileListLinks(CBriskApp& app, const CBuildCommands& build);

    SOutputLineNote Annotate(const QString& line);
    // file as the compiler named it; line counting from 1.
    void GoTo(const QString& file, int line);

    // A file named in a message, resolved against the compiled file's folder.
    std::string Resolve(const std::string& file) const;

private:
    // Forgets what was read of an earlier Compile.
    void Refresh();
    std::string_view CompiledLine(int line);

    CBriskApp& m_app;
    const CBuildCommands& m_build;
    // The compiled file as saved, read once per Compile when a message needs a line of it.
    int m_compileSeen = -1; // the CompileCount the members below belong to
    std::string m_compiledPath;
    std::vector<std::string> m_sourceLines;
    bool m_bSourceRead = false;
};
