#pragma once

#include <cstddef>
#include <string>

enum class EMarkSeverity { Error, Warning };

// A place in the text to underline, with what is wrong there. Columns are byte offsets in
// the line, [begin, end); line counts from 0.
struct SAssistMark {
    int line = 0;
    int begin = 0;
    int end = 0;
    EMarkSeverity severity = EMarkSeverity::Error;
    std::string message;      // the checker's own words (tcc's message, or ours)
    std::string explanation;  // the Chinese explanation, shown on hover
};

// An edit as the buffer reports it: the text from (startLine, startColumn) to (endLine,
// endColumn) was replaced by text that ends at (newEndLine, newEndColumn).
struct SMarkEdit {
    int startLine = 0;
    int startColumn = 0;
    int endLine = 0;
    int endColumn = 0;
    int newEndLine = 0;
    int newEndColumn = 0;
};

#include <vector>

// Keeps marks on their code while the user types, until the next check replaces them: marks
// after the edit move with the text; a mark the edit touches stays where the edit starts.
void MoveMarksForEdit(std::vector<SAssistMark>& marks, const SMarkEdit& edit);

// Past this size the live features (marks, completion by the server, outline) switch off
// for a document: a check of the whole text at every pause would no longer keep up.
inline constexpr size_t kAssistTextLimit = 2u << 20;
