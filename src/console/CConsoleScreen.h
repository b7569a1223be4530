#pragma once

// The console's screen: libvterm emulates the terminal, we keep the lines that scroll off
// its top (bounded), and keys typed into the console become the bytes a terminal sends.

#include "platform/CCanvas.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <vterm.h>

// One cell as it is drawn.
struct SConsoleCell {
    char32_t ch = 0;         // 0: empty
    std::uint8_t width = 1;  // 2 for the first cell of a wide character, 0 for its second
    bool bold = false, italic = false, underline = false, reverse = false;
    COLORREF fg = 0, bg = 0;
    friend bool operator==(const SConsoleCell&, const SConsoleCell&) = default;
};

enum class EConsoleKey {
    Enter, Backspace, Tab, Escape, Up, Down, Left, Right, Home, End, PageUp, PageDown,
    Insert, Delete, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
enum : unsigned { CONSOLE_MOD_SHIFT = 1, CONSOLE_MOD_ALT = 2, CONSOLE_MOD_CTRL = 4 };

class CConsoleScreen {
public:
    static constexpr int kDefaultScrollback = 10000;
    static constexpr COLORREF kDefaultFg = RGB(204, 204, 204);
    static constexpr COLORREF kDefaultBg = RGB(12, 12, 12);

    CConsoleScreen(int rows, int cols, int maxScrollback = kDefaultScrollback);
    ~CConsoleScreen();
    CConsoleScreen(const CConsoleScreen&) = delete;
    CConsoleScreen& operator=(const CConsoleScreen&) = delete;

    // What the program wrote, as UTF-8.
    void Feed(std::string_view utf8);
    void Resize(int rows, int cols);

    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    int ScrollbackLines() const { return int(m_scrollback.size()); }
    // Lines that ever scrolled off the top, kept or not: a selection made in the scrollback
    // stays on its text while more lines arrive.
    long long LinesDropped() const { return m_dropped; }
    int MaxScrollback() const { return m_maxScrollback; }
    // Counts lines that were passed over without being shown (see FastForward) as having
    // scrolled off.
    void CountSkippedLines(long long lines) { m_dropped += lines; }

    // Line numbers run from -ScrollbackLines() (the oldest kept) to Rows() - 1.
    SConsoleCell CellAt(int line, int col) const;
    // The text of a line from column first to before column last (-1: its end), trailing
    // blanks and spaces removed (but for the spaces of a line that runs on).
    std::string LineText(int line, int first = 0, int last = -1) const;

    // Whether the line ran on into the next one because it was full, rather than ended by
    // the program: copying joins such lines, as terminals do.
    bool LineWraps(int line) const;

    int CursorRow() const;
    int CursorCol() const;
    bool CursorVisible() const { return m_cursorVisible; }
    // Set by every change of the screen; the window clears it when it has painted.
    bool TakeDirty();

    // Input typed into the console becomes terminal bytes (UTF-8) for the program.
    std::function<void(std::string_view)> onOutput;
    void TypeText(std::string_view utf8, unsigned mods = 0);
    void TypeKey(EConsoleKey key, unsigned mods = 0);
    // Pasted text: line ends as Enter sends them, bracketed when the program asked for it.
    void Paste(std::string_view utf8);

private:
    struct SLine {
        std::vector<SConsoleCell> cells;
        bool bWraps = false;
    };

    void Write(std::string_view bytes);
    bool AfterWideCharacter() const;
    static bool WrapsIntoNext(const SConsoleCell& last, const SConsoleCell& beforeLast,
                              const SConsoleCell& nextFirst);

    SConsoleCell Convert(const VTermScreenCell& cell) const;
    COLORREF ToRgb(VTermColor color) const;

    // libvterm's callbacks, which reach the members.
    struct SCallbacks;
    friend struct SCallbacks;

    VTerm* m_vt = nullptr;
    VTermScreen* m_screen = nullptr;
    int m_rows;
    int m_cols;
    int m_maxScrollback;
    std::deque<SLine> m_scrollback;
    long long m_dropped = 0;
    bool m_cursorVisible = true;
    bool m_dirty = true;
};
