/*
 * Program output goes through libvterm into a grid of cells, and typed keys go through it the
 * other way into terminal bytes. Feed hands bytes to libvterm, which calls back into SCallbacks
 * during that call to move lines in and out of the scrollback and to mark the screen as changed.
 * CellAt joins both stores under one numbering, negative lines from the scrollback and the others
 * read from libvterm on demand, and LineText and LineWraps build on it. Typing and pasting end in
 * onOutput, which the owner must set to receive them.
 */
#include "console/CConsoleScreen.h"

#include "platform/AppendUtf8.h"

#include <vterm.h>

#include <algorithm>

namespace {

// Bits other than the three CONSOLE_MOD_ ones are ignored.
VTermModifier ModifierOf(unsigned mods)
{
    int m = VTERM_MOD_NONE;
    if (mods & CONSOLE_MOD_SHIFT)
        m |= VTERM_MOD_SHIFT;
    if (mods & CONSOLE_MOD_ALT)
        m |= VTERM_MOD_ALT;
    if (mods & CONSOLE_MOD_CTRL)
        m |= VTERM_MOD_CTRL;
    return VTermModifier(m);
}

} // namespace

// The functions libvterm calls, with the CConsoleScreen as their user pointer. That pointer stays
// registered for the life of the terminal, so the object must keep its address.
struct CConsoleScreen::SCallbacks {
    // Called with the top line as it leaves the screen. Without a scrollback it returns 0 before
    // counting, so m_dropped does not grow here either.
    static int PushLine(int cols, const VTermScreenCell* cells, void* user)
    {
        auto* self = static_cast<CConsoleScreen*>(user);
        if (self->m_maxScrollback <= 0)
            return 0;
        // Empty cells at the end are not stored, as CellAt gives blanks for them: "hello" on 80
        // columns keeps 5 cells. An empty cell with a background colour of its own stays, or the
        // colour would be lost.
        int used = cols;
        while (used > 0 && cells[used - 1].chars[0] == 0 && VTERM_COLOR_IS_DEFAULT_BG(&cells[used - 1].bg))
            --used;
        SLine line;
        line.cells.reserve(std::size_t(used));
        for (int i = 0; i < used; ++i)
            line.cells.push_back(self->Convert(cells[i]));
        // Nothing has moved yet: the line that follows is the screen's second row.
        if (cols >= 2) {
            // These cells come straight from libvterm, so the right half of a wide character may
            // look empty here. It gets width 0 as CellAt would give it; otherwise a full line
            // could pass for one that ended early.
            SConsoleCell last = self->Convert(cells[cols - 1]), beforeLast = self->Convert(cells[cols - 2]);
            if (cells[cols - 1].chars[0] == 0 && cells[cols - 2].width == 2)
                last.width = 0;
            // The answer is stored with the line, because the row after it may have changed by the
            // time LineWraps is asked. The std::min keeps the row inside a screen of one row.
            line.bWraps = WrapsIntoNext(last, beforeLast, self->CellAt(std::min(1, self->m_rows - 1), 0));
        }
        // The oldest line makes room, so the size stays within m_maxScrollback while m_dropped
        // goes on counting.
        if (int(self->m_scrollback.size()) >= self->m_maxScrollback)
            self->m_scrollback.pop_front();
        self->m_scrollback.push_back(std::move(line));
        ++self->m_dropped;
        return 1;
    }

    // The reverse of PushLine: when the screen gets lines back, the newest one kept returns to it.
    // Taking one from m_dropped keeps positions counted from LinesDropped on the same text.
    static int PopLine(int cols, VTermScreenCell* cells, void* user)
    {
        auto* self = static_cast<CConsoleScreen*>(user);
        if (self->m_scrollback.empty())
            return 0;
        const SLine& line = self->m_scrollback.back();
        VTermColor fg, bg;
        // Columns past the stored cells, cut off by PushLine or added by a wider screen, are
        // filled with the default colours.
        vterm_state_get_default_colors(vterm_obtain_state(self->m_vt), &fg, &bg);
        for (int i = 0; i < cols; ++i) {
            VTermScreenCell& cell = cells[i];
            cell = VTermScreenCell{};
            // libvterm steps through a line by the cells' widths: none may be 0.
            cell.width = 1;
            cell.fg = fg;
            cell.bg = bg;
            if (i < int(line.cells.size())) {
                const SConsoleCell& c = line.cells[std::size_t(i)];
                // Undoes Convert: a second half, width 0 in our cells, becomes the -1 mark with
                // width 1 that libvterm expects.
                cell.chars[0] = c.width == 0 ? uint32_t(-1) : uint32_t(c.ch);
                cell.width = char(c.width == 0 ? 1 : c.width);
                cell.attrs.bold = c.bold;
                cell.attrs.italic = c.italic;
                cell.attrs.underline = c.underline;
                cell.attrs.reverse = c.reverse;
                // Convert has already resolved palette colours, so they go back as plain RGB.
                vterm_color_rgb(&cell.fg, uint8_t(GetRValue(c.fg)), uint8_t(GetGValue(c.fg)), uint8_t(GetBValue(c.fg)));
                vterm_color_rgb(&cell.bg, uint8_t(GetRValue(c.bg)), uint8_t(GetGValue(c.bg)), uint8_t(GetBValue(c.bg)));
            }
        }
        self->m_scrollback.pop_back();
        --self->m_dropped;
        return 1;
    }

    // The position is not kept here, since CursorRow and CursorCol ask libvterm; a move only has
    // to cause a repaint.
    static int MoveCursor(VTermPos, VTermPos, int visible, void* user)
    {
        auto* self = static_cast<CConsoleScreen*>(user);
        self->m_dirty = true;
        return 1;
    }

    // Of the terminal's properties only the cursor's visibility is stored; a change of another one
    // just causes a repaint.
    static int TermProp(VTermProp prop, VTermValue* val, void* user)
    {
        auto* self = static_cast<CConsoleScreen*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE)
            self->m_cursorVisible = val->boolean;
        self->m_dirty = true;
        return 1;
    }

    static int Damage(VTermRect, void* user)
    {
        static_cast<CConsoleScreen*>(user)->m_dirty = true;
        return 1;
    }

    // Besides keys, libvterm sends its answers to a program's queries this way, so onOutput can be
    // called from within Feed.
    static void Output(const char* bytes, size_t len, void* user)
    {
        auto* self = static_cast<CConsoleScreen*>(user);
        if (self->onOutput)
            self->onOutput(std::string_view(bytes, len));
    }
};

// Sizes below 1 become 1, so that there is always a cell for the cursor to stand on.
CConsoleScreen::CConsoleScreen(int rows, int cols, int maxScrollback)
    : m_rows(std::max(rows, 1)), m_cols(std::max(cols, 1)), m_maxScrollback(maxScrollback)
{
    m_vt = vterm_new(m_rows, m_cols);
    vterm_set_utf8(m_vt, 1);
    vterm_output_set_callback(m_vt, &SCallbacks::Output, this);
    m_screen = vterm_obtain_screen(m_vt);
    // libvterm keeps the pointer and not a copy, hence static. The entries go by position: a
    // nullptr stands for an event that is not handled here.
    static const VTermScreenCallbacks callbacks = {
        &SCallbacks::Damage, nullptr, &SCallbacks::MoveCursor, &SCallbacks::TermProp,
        nullptr, nullptr, &SCallbacks::PushLine, &SCallbacks::PopLine,
    };
    vterm_screen_set_callbacks(m_screen, &callbacks, this);
    // Damage is only a flag here: merging it spares a callback per character.
    vterm_screen_set_damage_merge(m_screen, VTERM_DAMAGE_SCROLL);
    vterm_screen_enable_altscreen(m_screen, 1);
    VTermColor fg, bg;
    vterm_color_rgb(&fg, GetRValue(kDefaultFg), GetGValue(kDefaultFg), GetBValue(kDefaultFg));
    vterm_color_rgb(&bg, GetRValue(kDefaultBg), GetGValue(kDefaultBg), GetBValue(kDefaultBg));
    // The default colours are set before the reset, which starts the pen with them.
    vterm_state_set_default_colors(vterm_obtain_state(m_vt), &fg, &bg);
    vterm_screen_reset(m_screen, 1);
}

CConsoleScreen::~CConsoleScreen()
{
    // This frees the screen and state objects too: m_screen belongs to m_vt and must not be freed
    // by itself.
    vterm_free(m_vt);
}

// Output is written in pieces, cut at each erase echo, since how an erase is written depends on
// where the text before it left the cursor.
void CConsoleScreen::Feed(std::string_view utf8)
{
    if (utf8.empty())
        return;
    // The terminal driver echoes the erase of a character as "\b \b", one column whatever
    // the character's width: after a wide character that would leave its left half on
    // the screen while the program no longer has it. Such an erase takes both columns.
    constexpr std::string_view kErase = "\b \b";
    for (size_t at = utf8.find(kErase); at != std::string_view::npos; at = utf8.find(kErase)) {
        Write(utf8.substr(0, at));
        // With a wide character in columns 4 and 5 the cursor is at 6: two steps back reach 4, two
        // spaces blank both halves, and two more steps back leave the cursor at 4.
        Write(AfterWideCharacter() ? std::string_view("\b\b  \b\b") : kErase);
        utf8.remove_prefix(at + kErase.size());
    }
    Write(utf8);
    // Merged damage is held back until it is flushed.
    vterm_screen_flush_damage(m_screen);
    m_dirty = true;
}

// Pieces are empty when the output starts with an erase or two erases follow each other.
void CConsoleScreen::Write(std::string_view bytes)
{
    if (!bytes.empty())
        vterm_input_write(m_vt, bytes.data(), bytes.size());
}

// Looks for both halves just left of the cursor, the second of width 0 and the first of width 2,
// which takes at least two columns.
bool CConsoleScreen::AfterWideCharacter() const
{
    const int row = CursorRow(), col = CursorCol();
    return col >= 2 && CellAt(row, col - 1).width == 0 && CellAt(row, col - 2).width == 2;
}

bool CConsoleScreen::LineWraps(int line) const
{
    if (line < 0) {
        // Counts back from the newest line: with 3 lines kept, -1 is index 2 and -3 is index 0.
        const int index = int(m_scrollback.size()) + line;
        return index >= 0 && m_scrollback[std::size_t(index)].bWraps;
    }
    // The last row has no next line to run on into.
    if (line >= m_rows - 1)
        return false;
    return WrapsIntoNext(CellAt(line, m_cols - 1), CellAt(line, m_cols - 2), CellAt(line + 1, 0));
}

bool CConsoleScreen::WrapsIntoNext(const SConsoleCell& last, const SConsoleCell& beforeLast,
                                   const SConsoleCell& nextFirst)
{
    // The terminal keeps no mark of where it wrapped: a line filled to its last column ran
    // on, as did one whose last column stayed empty because the next line's wide character
    // did not fit there.
    if (last.ch != 0 || last.width == 0)
        return true;
    // On 80 columns: column 79 is empty, column 78 is filled and the next line starts with a
    // character of width 2, so the text ran on. If the next line starts with a narrow character,
    // it would have fitted, so the line ended there.
    return (beforeLast.ch != 0 || beforeLast.width == 0) && nextFirst.width == 2;
}

void CConsoleScreen::Resize(int rows, int cols)
{
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    if (rows == m_rows && cols == m_cols)
        return;
    // The members change before vterm_set_size, because that call can push lines into the
    // scrollback, and PushLine reads m_rows and, through CellAt, m_cols.
    m_rows = rows;
    m_cols = cols;
    vterm_set_size(m_vt, rows, cols);
    vterm_screen_flush_damage(m_screen);
    m_dirty = true;
}

COLORREF CConsoleScreen::ToRgb(VTermColor color) const
{
    // Most cells have the default colours, which are RGB already: no palette look-up.
    if (!VTERM_COLOR_IS_RGB(&color))
        vterm_screen_convert_color_to_rgb(m_screen, &color);
    return RGB(color.rgb.red, color.rgb.green, color.rgb.blue);
}

// Takes the first code point of a cell only; combining marks stored after it are left out. An
// empty cell keeps ch at 0.
SConsoleCell CConsoleScreen::Convert(const VTermScreenCell& cell) const
{
    SConsoleCell c;
    // libvterm marks the second half of a wide character with -1.
    if (cell.chars[0] == uint32_t(-1)) {
        c.width = 0;
    } else {
        c.ch = cell.chars[0];
        c.width = std::uint8_t(cell.width < 1 ? 1 : cell.width);
    }
    c.bold = cell.attrs.bold;
    c.italic = cell.attrs.italic;
    c.underline = cell.attrs.underline != 0;
    c.reverse = cell.attrs.reverse;
    c.fg = ToRgb(cell.fg);
    c.bg = ToRgb(cell.bg);
    return c;
}

// Accepts every position: whatever lies outside the grid or the kept lines reads as a blank in the
// default colours, so callers such as LineWraps need no range checks of their own.
SConsoleCell CConsoleScreen::CellAt(int line, int col) const
{
    SConsoleCell blank;
    blank.fg = kDefaultFg;
    blank.bg = kDefaultBg;
    if (col < 0 || col >= m_cols)
        return blank;
    if (line < 0) {
        const int index = int(m_scrollback.size()) + line;
        if (index < 0)
            return blank;
        const SLine& l = m_scrollback[std::size_t(index)];
        // A kept line can be shorter than the screen is wide, as its empty end was cut off or the
        // screen has grown since.
        return col < int(l.cells.size()) ? l.cells[std::size_t(col)] : blank;
    }
    if (line >= m_rows)
        return blank;
    VTermScreenCell cell;
    if (!vterm_screen_get_cell(m_screen, VTermPos{line, col}, &cell))
        return blank;
    SConsoleCell c = Convert(cell);
    // The screen reports the right half of a wide character as an empty cell.
    if (c.ch == 0 && col > 0) {
        VTermScreenCell left;
        if (vterm_screen_get_cell(m_screen, VTermPos{line, col - 1}, &left) && left.width == 2)
            c.width = 0;
    }
    return c;
}

std::string CConsoleScreen::LineText(int line, int first, int last) const
{
    if (last < 0 || last > m_cols)
        last = m_cols;
    // Spaces at the end go too (an erased character leaves one), unless the line runs on
    // into the next: they are part of its text there.
    const bool keepSpaces = last == m_cols && LineWraps(line);
    std::string text;
    // The length of text up to the last cell that counts. Blanks are appended but do not move it,
    // so those between words stay and those at the end fall to the resize: "ab", a blank, "c" and
    // two blanks give 4.
    std::size_t kept = 0;
    for (int col = std::max(first, 0); col < last; ++col) {
        const SConsoleCell c = CellAt(line, col);
        // The first half has already put the whole character into the text.
        if (c.width == 0)
            continue;
        if (c.ch == 0 || (c.ch == U' ' && !keepSpaces)) {
            text += ' ';
            continue;
        }
        AppendUtf8(text, c.ch);
        kept = text.size();
    }
    text.resize(kept);
    return text;
}

int CConsoleScreen::CursorRow() const
{
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(m_vt), &pos);
    return pos.row;
}

int CConsoleScreen::CursorCol() const
{
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(m_vt), &pos);
    return pos.col;
}

bool CConsoleScreen::TakeDirty()
{
    const bool dirty = m_dirty;
    m_dirty = false;
    return dirty;
}

// Decodes the UTF-8 and gives libvterm one code point at a time; the bytes for the program come
// back through Output. The input must be valid UTF-8, as continuation bytes are not checked.
void CConsoleScreen::TypeText(std::string_view utf8, unsigned mods)
{
    const VTermModifier mod = ModifierOf(mods);
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // A character cut off at the end of the text is dropped.
        if (i + std::size_t(n) > utf8.size())
            break;
        char32_t ch = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        // Each further byte adds six bits: E4 BD A0 starts as 4, becomes 0x13D and then 0x4F60.
        for (int k = 1; k < n; ++k)
            ch = (ch << 6) | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3F);
        vterm_keyboard_unichar(m_vt, uint32_t(ch), mod);
        i += std::size_t(n);
    }
}

void CConsoleScreen::TypeKey(EConsoleKey key, unsigned mods)
{
    // Indexed by EConsoleKey, so the order must match the enum up to Delete, and the function keys
    // must follow directly after it.
    static constexpr VTermKey kKeys[] = {
        VTERM_KEY_ENTER, VTERM_KEY_BACKSPACE, VTERM_KEY_TAB, VTERM_KEY_ESCAPE, VTERM_KEY_UP,
        VTERM_KEY_DOWN, VTERM_KEY_LEFT, VTERM_KEY_RIGHT, VTERM_KEY_HOME, VTERM_KEY_END,
        VTERM_KEY_PAGEUP, VTERM_KEY_PAGEDOWN, VTERM_KEY_INS, VTERM_KEY_DEL,
    };
    const int index = int(key);
    const VTermModifier mod = ModifierOf(mods);
    if (index < int(std::size(kKeys)))
        vterm_keyboard_key(m_vt, kKeys[index], mod);
    else
        vterm_keyboard_key(m_vt, VTermKey(VTERM_KEY_FUNCTION(index - int(EConsoleKey::F1) + 1)), mod);
}

void CConsoleScreen::Paste(std::string_view utf8)
{
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Only the '\r' of a "\r\n" is skipped, and the '\n' then turns into '\r': "a\r\nb\nc"
        // becomes "a\rb\rc".
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            continue;
        text += utf8[i] == '\n' ? '\r' : utf8[i];
    }
    // When the program asked for bracketed paste, libvterm sends the opening and closing marks
    // through Output, so the text has to go to onOutput between the two calls.
    vterm_keyboard_start_paste(m_vt);
    if (onOutput)
        onOutput(text);
    vterm_keyboard_end_paste(m_vt);
}
