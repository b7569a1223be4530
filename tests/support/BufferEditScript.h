#pragma once

// Random edits, undo, redo and saves of a text buffer, checked step by step against a plain
// model of its lines. A script is a string of bytes that chooses every step, so the same
// driver serves the random tests (bytes from a seeded generator) and the fuzzer (bytes from
// the fuzzing engine). The texts are made of bytes that matter to line breaking: CR, LF,
// zero bytes and the bytes of a multi-byte character, so lines often hold CR bytes.

#include "buffer/CBufferView.h"
#include "buffer/CCrystalTextBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bufferscript {

using Lines = std::vector<std::string>;

// Hands out the script's bytes as choices; 0 once they run out.
class CChoices {
public:
    CChoices(const std::uint8_t* p, std::size_t n) : m_p(p), m_n(n) {}
    bool Empty() const { return m_i >= m_n; }
    // A value below nBound (nBound > 0).
    std::uint32_t Below(std::uint32_t nBound)
    {
        std::uint32_t v = m_i < m_n ? m_p[m_i++] : 0;
        if (nBound > 256 && m_i < m_n)
            v = v << 8 | m_p[m_i++];
        return v % nBound;
    }

private:
    const std::uint8_t* m_p;
    std::size_t m_n;
    std::size_t m_i = 0;
};

// The lines as a buffer's insertion and deletion rules make them.
struct SLineModel {
    Lines lines{""};

    // Inserts pieces (the first joins the line at `at`, each later one starts a new line);
    // returns the position after the last piece.
    CPoint Insert(CPoint at, const Lines& pieces)
    {
        std::string& line = lines[std::size_t(at.y)];
        const std::string tail = line.substr(std::size_t(at.x));
        line.erase(std::size_t(at.x));
        line += pieces[0];
        lines.insert(lines.begin() + at.y + 1, pieces.begin() + 1, pieces.end());
        std::string& last = lines[std::size_t(at.y) + pieces.size() - 1];
        const CPoint end(int(pieces.size() == 1 ? at.x + int(pieces[0].size()) : int(last.size())),
                         at.y + int(pieces.size()) - 1);
        last += tail;
        return end;
    }
    void Delete(CPoint from, CPoint to)
    {
        const std::string tail = lines[std::size_t(to.y)].substr(std::size_t(to.x));
        lines.erase(lines.begin() + from.y + 1, lines.begin() + to.y + 1);
        lines[std::size_t(from.y)].erase(std::size_t(from.x));
        lines[std::size_t(from.y)] += tail;
    }
    Lines Range(CPoint from, CPoint to) const
    {
        if (from.y == to.y)
            return {lines[std::size_t(from.y)].substr(std::size_t(from.x), std::size_t(to.x - from.x))};
        Lines out{lines[std::size_t(from.y)].substr(std::size_t(from.x))};
        for (int y = from.y + 1; y < to.y; ++y)
            out.push_back(lines[std::size_t(y)]);
        out.push_back(lines[std::size_t(to.y)].substr(0, std::size_t(to.x)));
        return out;
    }
};

// The insertion rule: a zero byte ends the text; a CR, and one LF right after it, breaks a
// line; an LF alone is a character.
inline Lines PiecesByRule(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    Lines pieces{""};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            pieces.emplace_back();
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            pieces.back() += text[i];
        }
    }
    return pieces;
}

inline std::string JoinLines(const Lines& lines, std::string_view sep)
{
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += sep;
        out += lines[i];
    }
    return out;
}

class CSilentView : public CBufferView {
public:
    void OnBufferChange(CBufferView*, CUpdateContext*, std::uint32_t, int) override {}
};

// Runs one script over a fresh buffer. folder is a writable folder for the file the text is
// loaded from and saved to. Returns an empty string, or what went wrong first.
inline std::string RunScript(const std::uint8_t* pData, std::size_t nSize, const std::string& folder)
{
    CChoices choose(pData, nSize);
    static constexpr std::string_view kAlphabet[] = {"a", "b", "\r", "\n", "\r\n", "\n\r", std::string_view("\0", 1), "\xe4\xb8\xad", " "};
    const auto randomText = [&](std::uint32_t nMaxPieces) {
        std::string text;
        for (std::uint32_t n = choose.Below(nMaxPieces + 1); n > 0; --n)
            text += kAlphabet[choose.Below(std::uint32_t(std::size(kAlphabet)))];
        return text;
    };

    const std::string path = folder + "/script.txt";
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << randomText(40);
    }
    CCrystalTextBuffer buffer;
    CSilentView view;
    buffer.AttachView(&view);
    if (!buffer.LoadTextFile(path))
        return "the text did not load";

    SLineModel model;
    model.lines.clear();
    for (int i = 0; i < buffer.LineCount(); ++i)
        model.lines.emplace_back(buffer.LineView(i));

    // What each group did, for the history: the text after it and the carets of undo and redo.
    struct SState {
        Lines lines;
        CPoint ptUndo, ptRedo;
    };
    std::vector<SState> states{{model.lines, {}, {}}};
    std::size_t nPos = 0;
    long nSaved = 0;
    std::ostringstream log;

    const auto randomPoint = [&] {
        const int y = int(choose.Below(std::uint32_t(model.lines.size())));
        return CPoint(int(choose.Below(std::uint32_t(model.lines[std::size_t(y)].size() + 1))), y);
    };
    const auto randomRange = [&](CPoint& from, CPoint& to) {
        from = randomPoint();
        to.y = std::min(int(model.lines.size()) - 1, from.y + int(choose.Below(4)));
        to.x = int(choose.Below(std::uint32_t(model.lines[std::size_t(to.y)].size() + 1)));
        if (to.y == from.y && to.x < from.x)
            std::swap(to.x, from.x);
    };
    // One recorded change, made on both; returns the carets that undo and redo give for it.
    const auto edit = [&](CPoint& ptUndo, CPoint& ptRedo) -> bool {
        int nEndLine = -1, nEndChar = -1;
        switch (choose.Below(4)) {
        case 0: { // typed or pasted text, broken by the insertion rule
            const CPoint at = randomPoint();
            const std::string text = randomText(6);
            log << "insert " << at.x << "," << at.y << " " << text.size() << " bytes\n";
            if (!buffer.EditInsert(&view, at.y, at.x, text, nEndLine, nEndChar, ACT_PASTE))
                return false;
            const CPoint end = model.Insert(at, PiecesByRule(text));
            ptUndo = at;
            ptRedo = end;
            return end == CPoint(nEndChar, nEndLine);
        }
        case 1: { // text copied within the program and pasted: the same lines come back
            CPoint from, to;
            randomRange(from, to);
            const CPoint at = randomPoint();
            log << "copy " << from.x << "," << from.y << "-" << to.x << "," << to.y << " to " << at.x << "," << at.y << "\n";
            std::string text;
            buffer.ExtractText(from.y, from.x, to.y, to.x, text);
            const auto breaks = buffer.LineBreaksOf(from.y, from.x, to.y);
            if (!buffer.EditInsertLines(&view, at.y, at.x, text, breaks, nEndLine, nEndChar, ACT_PASTE))
                return false;
            const CPoint end = model.Insert(at, model.Range(from, to));
            ptUndo = at;
            ptRedo = end;
            return end == CPoint(nEndChar, nEndLine);
        }
        default: {
            CPoint from, to;
            randomRange(from, to);
            log << "delete " << from.x << "," << from.y << "-" << to.x << "," << to.y << "\n";
            if (!buffer.EditDelete(&view, from.y, from.x, to.y, to.x, ACT_DELETE))
                return false;
            model.Delete(from, to);
            ptUndo = to;
            ptRedo = from;
            return true;
        }
        }
    };
    const auto same = [&](const Lines& expected) {
        if (buffer.LineCount() != int(expected.size()))
            return false;
        std::uint64_t nBytes = 0;
        for (int i = 0; i < buffer.LineCount(); ++i) {
            if (buffer.LineView(i) != expected[std::size_t(i)])
                return false;
            nBytes += buffer.LineView(i).size();
        }
        // The running count of text bytes follows every kind of change.
        return buffer.TextBytes() == nBytes;
    };
    const auto fail = [&](const std::string& what) { return what + " after:\n" + log.str(); };

    for (int nStep = 0; nStep < 300 && !choose.Empty(); ++nStep) {
        const std::uint32_t nOp = choose.Below(16);
        if (nOp < 6) { // one change, or a group of a few
            const std::uint32_t nChanges = choose.Below(4) == 0 ? 2 + choose.Below(3) : 1;
            if (nChanges > 1) {
                log << "group\n";
                buffer.OpenGroup(false);
            }
            CPoint ptFirstUndo, ptLastRedo, ptUndo, ptRedo;
            for (std::uint32_t k = 0; k < nChanges; ++k) {
                if (!edit(ptUndo, ptRedo))
                    return fail("a change went wrong");
                if (k == 0)
                    ptFirstUndo = ptUndo;
                ptLastRedo = ptRedo;
            }
            if (nChanges > 1)
                buffer.CloseGroup(nullptr);
            states.resize(nPos + 1);
            if (nSaved > long(nPos))
                nSaved = -1;
            states.push_back({model.lines, ptFirstUndo, ptLastRedo});
            ++nPos;
            if (!buffer.IsChanged())
                return fail("a change left the text unmodified");
        } else if (nOp < 10) {
            if (nPos > 0) {
                log << "undo\n";
                CPoint pt(-1, -1);
                buffer.UndoGroup(pt);
                if (pt != states[nPos].ptUndo)
                    return fail("undo put the caret elsewhere");
                model.lines = states[--nPos].lines;
                if (buffer.IsChanged() != (long(nPos) != nSaved))
                    return fail("wrong modified state after undo");
            }
        } else if (nOp < 12) {
            if (nPos + 1 < states.size()) {
                log << "redo\n";
                CPoint pt(-1, -1);
                buffer.RedoGroup(pt);
                model.lines = states[++nPos].lines;
                if (pt != states[nPos].ptRedo)
                    return fail("redo put the caret elsewhere");
                if (buffer.IsChanged() != (long(nPos) != nSaved))
                    return fail("wrong modified state after redo");
            }
        } else if (nOp == 12) { // save: the lines with the mode's separator, nothing else
            log << "save\n";
            if (!buffer.SaveTextFile(path))
                return fail("the save failed");
            static constexpr std::string_view kSeparators[] = {"\r\n", "\n\r", "\n"};
            std::ifstream in(path, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (bytes != JoinLines(model.lines, kSeparators[buffer.LineEnding()]))
                return fail("the saved bytes differ");
            if (buffer.IsChanged())
                return fail("modified after saving");
            nSaved = long(nPos);
        } else { // what a copy gives: the range joined by CR LF
            CPoint from, to;
            randomRange(from, to);
            std::string text;
            buffer.ExtractText(from.y, from.x, to.y, to.x, text);
            if (text != JoinLines(model.Range(from, to), "\r\n"))
                return fail("extracted text differs");
        }
        if (!same(model.lines))
            return fail("the lines differ from the model");
    }
    return {};
}

} // namespace bufferscript
