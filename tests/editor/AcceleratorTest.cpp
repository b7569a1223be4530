/*
 * Checks the editor's key bindings first as a plain table and then through a live view. The table
 * turns a virtual key and a set of modifier bits into a command id, or into nothing when the pair
 * is unbound. The view looks keys up through PreTranslateKey, whose result says whether the key
 * was consumed. Commands it has no handler for go to the sink set by its host.
 */
#include "ViewTestSupport.h"

#include "editor/EditorAccelerators.h"

TEST(EditorAccelerators, TableBindsEveryEditorKey)
{
    const CAcceleratorTable& t = EditorAccelerators();
    constexpr unsigned S = FSHIFT, C = FCONTROL, A = FALT;
    struct Case {
        unsigned mods, key;
        UINT cmd;
    };
    // A selection of the bindings; the entry count at the end also catches an entry added or lost
    // elsewhere in the table.
    const Case cases[] = {
        {0, VK_LEFT, ID_CARET_LEFT},          {S, VK_LEFT, ID_SELECT_LEFT},
        {C, VK_LEFT, ID_CARET_WORD_LEFT},     {C | S, VK_LEFT, ID_SELECT_WORD_LEFT},
        {0, VK_RIGHT, ID_CARET_RIGHT},        {C | S, VK_RIGHT, ID_SELECT_WORD_RIGHT},
        {0, VK_UP, ID_CARET_UP},              {S, VK_DOWN, ID_SELECT_DOWN},
        {C, VK_UP, ID_SCROLL_ONE_UP},         {C, VK_DOWN, ID_SCROLL_ONE_DOWN},
        {0, VK_PRIOR, ID_CARET_PAGE_UP},      {S, VK_NEXT, ID_SELECT_PAGE_DOWN},
        {0, VK_END, ID_CARET_LINE_END},       {S, VK_HOME, ID_SELECT_HOME},
        {C, VK_HOME, ID_CARET_TEXT_START},    {C | S, VK_END, ID_SELECT_TEXT_END},
        {C, 'A', ID_EDIT_SELECT_ALL},         {C, '0', 37200},
        {C, '9', 37209},                      {A, '0', 37210},
        {A, '9', 37219},                      {0, VK_F2, 37224},
        {S, VK_F2, 37225},                    {C, VK_F2, 37223},
        {C | S, VK_F2, 37226},                {0, VK_F3, ID_EDIT_REPEAT},
        {S, VK_F3, ID_EDIT_REPEAT_REVERSE},   {C, 'F', ID_EDIT_FIND},
        {C, 'C', ID_EDIT_COPY},               {C, VK_INSERT, ID_EDIT_COPY},
        {C, 'H', ID_EDIT_REPLACE},            {0, VK_BACK, 37001},
        {C, VK_BACK, 37002},                  {0, VK_DELETE, 37000},
        {0, VK_TAB, 37003},                   {S, VK_TAB, 37004},
        {0, VK_INSERT, 37005},                {C, 'X', ID_EDIT_CUT},
        {S, VK_DELETE, ID_EDIT_CUT},          {C, 'V', ID_EDIT_PASTE},
        {S, VK_INSERT, ID_EDIT_PASTE},        {C, 'Z', ID_EDIT_UNDO},
        {A, VK_BACK, ID_EDIT_UNDO},           {C, 'Y', ID_EDIT_REDO},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.Translate(c.key, c.mods), std::optional<UINT>(c.cmd))
            << c.key << "/" << c.mods;
    // Modifiers must match exactly: Up is bound with Ctrl and Page Up without it, yet these
    // combinations yield no command. A plain letter must stay free for typing.
    EXPECT_FALSE(t.Translate(VK_UP, C | S));
    EXPECT_FALSE(t.Translate(VK_PRIOR, C));
    EXPECT_FALSE(t.Translate('A', 0));
    EXPECT_EQ(t.Entries().size(), 70u);
}

TEST_F(ViewTest, KeysOfTheEditorTableBecomeCommands)
{
    Open("abc\ndef");
    EXPECT_TRUE(view.PreTranslateKey(VK_RIGHT, 0));
    EXPECT_EQ(view.Caret(), CPoint(1, 0));
    // Points are (character, line), so the selection runs to character 3 of the second line, the
    // end of the text.
    EXPECT_TRUE(view.PreTranslateKey(VK_END, FCONTROL | FSHIFT));
    EXPECT_EQ(view.SelTo(), CPoint(3, 1));
    EXPECT_FALSE(view.PreTranslateKey('Q', 0));  // typing goes on to the frame
    // A key of the table is consumed even when this view has no handler; the host's
    // router sends it on.
    std::vector<UINT> routed;
    view.SetCommandSink([&](UINT id) { routed.push_back(id); });
    EXPECT_TRUE(view.PreTranslateKey('F', FCONTROL));
    EXPECT_EQ(routed, std::vector<UINT>{ID_EDIT_FIND});
    // A destroyed view consumes no keys, even those it handled itself before.
    view.OnDestroy();
    EXPECT_FALSE(view.PreTranslateKey(VK_RIGHT, 0));
}
