// Views over text loaded from a file, whose lines point into the loaded block rather than
// into blocks of their own. Built with TARN_HEAP_BLOCKS, that block comes from the heap at
// its exact size, so the sanitizers see any read past a line that points outside the text.
#include "EditViewTestSupport.h"

#include <cstdlib>
#include <random>

namespace {

class LoadedTextTest : public EditViewTest {
protected:
    // Once both idle passes are done, the view that followed the edits measures as one
    // that measured the final text.
    void ExpectFreshMeasures()
    {
        CFakeWindow freshWnd;
        CTestTextView fresh;
        fresh.pTestBuffer = &buf;
        fresh.OnCreate(&freshWnd);
        fresh.OnInitialUpdate();
        while (view.RunIdleSlice(std::chrono::milliseconds(5)) ||
               fresh.RunIdleSlice(std::chrono::milliseconds(5))) {
        }
        EXPECT_EQ(view.WidestLineColumns(), fresh.WidestLineColumns());
    }
};

// A large C text, with and without a final line break, walked end to start, commented at its
// start, walked again, then edited at random with the caret moving through it.
TEST_F(LoadedTextTest, WalkCommentAndEditALargeLoadedText)
{
    std::string text;
    std::mt19937 rng(50);
    const char* lines[] = {"int main(void)", "{", "\tprintf(\"%d\\n\", x); /* 中文 */", "}", "", "#include <stdio.h>"};
    // TARN_LOADED_TEXT_MB makes it larger (the slow reproduction of a reported fault).
    const char* pszMb = std::getenv("TARN_LOADED_TEXT_MB");
    const std::size_t nBytes = std::size_t(pszMb ? std::atoi(pszMb) : 4) << 20;
    while (text.size() < nBytes)
        text += std::string(lines[rng() % std::size(lines)]) + "\r\n";
    for (const std::string& bytes : {text, text.substr(0, text.size() - 2) + "\tx"}) {
        OpenFile(bytes);
        Command(ID_CARET_TEXT_END);
        Command(ID_CARET_TEXT_START);
        Type("/*");
        Command(ID_CARET_TEXT_END);
        ExpectFreshMeasures();
        for (int step = 0; step < 200; ++step) {
            const int nLine = int(rng() % unsigned(buf.LineCount()));
            Place(CPoint(0, nLine));
            switch (rng() % 4) {
            case 0: Type("q\t中"); break;
            case 1: Command(ID_EDIT_DEL_NEXT); break;
            case 2: Command(ID_CARET_LINE_END); Type("\r"); break;
            default: Command(ID_CARET_TEXT_END); Command(ID_EDIT_DEL_PREV); break;
            }
        }
        ExpectFreshMeasures();
        while (buf.HasUndo())
            Command(ID_EDIT_UNDO);
        EXPECT_FALSE(buf.IsChanged());
        ExpectFreshMeasures();
    }
}

} // namespace
