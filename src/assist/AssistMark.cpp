#include "assist/AssistMark.h"

#include <algorithm>

namespace {

// Where a position after the edited range goes.
void MovePoint(int& line, int& column, const SMarkEdit& edit)
{
    if (line == edit.endLine)
        column = edit.newEndColumn + (column - edit.endColumn);
    line += edit.newEndLine - edit.endLine;
}

bool Before(int lineA, int colA, int lineB, int colB)
{
    return lineA < lineB || (lineA == lineB && colA < colB);
}

} // namespace

void MoveMarksForEdit(std::vector<SAssistMark>& marks, const SMarkEdit& edit)
{
    for (SAssistMark& mark : marks) {
        // Marks are on one line: [begin, end) of mark.line.
        if (!Before(edit.startLine, edit.startColumn, mark.line, mark.end))
            continue; // the edit starts at or after the mark's end: untouched
        if (!Before(mark.line, mark.begin, edit.endLine, edit.endColumn)) {
            // Entirely after the edit.
            int line = mark.line, begin = mark.begin, end = mark.end;
            int endLine = mark.line;
            MovePoint(line, begin, edit);
            MovePoint(endLine, end, edit);
            mark.line = line;
            mark.begin = begin;
            mark.end = end;
            continue;
        }
        // The edit touches the mark. Typing within its line: the end moves with the text.
        if (edit.startLine == edit.endLine && edit.startLine == edit.newEndLine && mark.line == edit.startLine) {
            const int delta = edit.newEndColumn - edit.endColumn;
            if (mark.begin > edit.startColumn)
                mark.begin = std::max(edit.startColumn, mark.begin + delta);
            mark.end = std::max(mark.begin, mark.end + delta);
            continue;
        }
        // Lines joined or split across the mark: it stays where the edit starts until the
        // next check places it again.
        mark.begin = mark.line == edit.startLine ? std::min(mark.begin, edit.startColumn) : edit.startColumn;
        mark.line = edit.startLine;
        mark.end = std::max(mark.begin + 1, edit.startColumn);
    }
}
