#pragma once

#include "support/BufferText.h"
#include "support/FakeClipboard.h"
#include "ViewTestSupport.h"

#include "editor/CCrystalEditView.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

// A buffer whose read-only state and line-ending mode a test sets directly.
class CTestEditBuffer : public CCrystalTextBuffer {
public:
    void SetReadOnly(bool b) { m_bFileReadOnly = b; }
    void SetLineEnding(int n) { m_nLineEnding = n; }
};

class CTestEditView : public CCrystalEditView {
public:
    CCrystalTextBuffer* pTestBuffer = nullptr;
    CCrystalTextBuffer* FindTextBuffer() override { return pTestBuffer; }
};

// A window whose drag loop answers with a scripted effect; onDrop runs inside the loop, as
// a drop target would.
class CDragWindow : public CFakeWindow {
public:
    int nEffect = DROPEFFECT_NONE;
    int nDrags = 0;
    int nAllowed = -1;
    std::string dragged;
    std::function<void()> onDrop;

    int DoDragDrop(std::string_view text, int nAllowedEffects) override
    {
        ++nDrags;
        dragged = std::string(text);
        nAllowed = nAllowedEffects;
        if (onDrop)
            onDrop();
        return nEffect;
    }
};

// An edit view on a buffer, with a fake window of 80 columns by 25 rows and a fake
// clipboard. Test texts separate lines with '\n'.
class EditViewTest : public ::testing::Test {
protected:
    CTestEditBuffer buf;
    CDragWindow wnd;
    FakeClipboard clip;
    CTestEditView view;

    // Loads bytes from a file, as a document does: the lines point into the loaded block.
    void OpenFile(const std::string& bytes)
    {
        const std::string path = ::testing::TempDir() + "tarn-loaded-text.c";
        {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        }
        ASSERT_TRUE(buf.LoadTextFile(path));
        std::remove(path.c_str());
        view.pTestBuffer = &buf;
        view.SetClipboard(&clip);
        view.OnCreate(&wnd);
        view.OnInitialUpdate();
        view.OnSetFocus();
    }

    void Open(std::string_view text)
    {
        buf.StartEmpty();
        int l = 0, c = 0;
        buf.RawInsert(nullptr, 0, 0, WithCrLf(text), l, c);
        view.pTestBuffer = &buf;
        view.SetClipboard(&clip);
        view.OnCreate(&wnd);
        view.OnInitialUpdate();
        view.OnSetFocus();
    }

    // The whole text, lines joined by '\n'.
    std::string Text() const { return BufferText(buf); }
    std::string UndoLabel() const
    {
        std::string label;
        buf.NextUndoLabel(label);
        return label;
    }
    void Command(UINT id) { ASSERT_TRUE(view.OnCommand(id)); }
    void Insert(CPoint at, std::string_view text)
    {
        int l = 0, c = 0;
        buf.EditInsert(nullptr, at.y, at.x, WithCrLf(text), l, c);
    }
    void Type(std::string_view text) { view.OnCharText(text); }
    void Place(CPoint pos)
    {
        view.m_ptCaret = view.m_ptSelPivot = pos;
        view.SelectRange(pos, pos);
    }
    void Select(CPoint from, CPoint to)
    {
        view.m_ptSelPivot = from;
        view.m_ptCaret = to;
        view.SelectRange(from, to);
    }
    CCmdUI Update(UINT id, bool bFromMenu = false)
    {
        CCmdUI ui(id, bFromMenu);
        EXPECT_TRUE(view.OnUpdateCommand(ui));
        return ui;
    }
};
