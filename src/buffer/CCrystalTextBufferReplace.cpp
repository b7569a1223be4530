// Replacing many equal-length spans at once (Replace All) in CCrystalTextBuffer, with its
// packed undo record.
#include "buffer/CCrystalTextBuffer.h"
#include "buffer/CReplaceContext.h"

namespace {

// The record of a replacement, packed so that its history costs about the bytes it
// changed: the new text once, the old length, then per span its line as a step from the
// previous span's line and its column as a step from the previous span's end on the same
// line; the old bytes once when every span held the same, else after each span.
void PutNumber(std::string& out, std::uint64_t n)
{
    while (n >= 0x80) {
        out += char(0x80 | (n & 0x7F));
        n >>= 7;
    }
    out += char(n);
}

class CReader {
public:
    explicit CReader(std::string_view data) : m_data(data) {}
    std::uint64_t Number()
    {
        std::uint64_t n = 0;
        for (int nShift = 0; m_nAt < m_data.size(); nShift += 7) {
            const auto c = static_cast<unsigned char>(m_data[m_nAt++]);
            n |= std::uint64_t(c & 0x7F) << nShift;
            if (!(c & 0x80))
                break;
        }
        return n;
    }
    std::string_view Bytes(std::size_t n)
    {
        const std::string_view s = m_data.substr(m_nAt, n);
        m_nAt += s.size();
        return s;
    }

private:
    std::string_view m_data;
    std::size_t m_nAt = 0;
};

struct SReplaced {
    std::string_view text;   // what the spans hold now
    int nOldLength = 0;
    std::vector<CPoint> starts;  // in the text as it was
    std::vector<std::string_view> old;  // one entry when all were the same
};

SReplaced Unpack(std::string_view data)
{
    CReader in(data);
    SReplaced r;
    r.nOldLength = int(in.Number());
    r.text = in.Bytes(std::size_t(in.Number()));
    const std::size_t nCount = std::size_t(in.Number());
    const bool bSame = in.Number() != 0;
    if (bSame)
        r.old.push_back(in.Bytes(std::size_t(r.nOldLength)));
    r.starts.reserve(nCount);
    CPoint prev(0, 0);
    for (std::size_t i = 0; i < nCount; ++i) {
        const int nLineStep = int(in.Number());
        const int nColumn = int(in.Number());
        CPoint pt(nLineStep == 0 && i > 0 ? prev.x + r.nOldLength + nColumn : nColumn,
                  prev.y + nLineStep);
        r.starts.push_back(pt);
        prev = pt;
        if (!bSame)
            r.old.push_back(in.Bytes(std::size_t(r.nOldLength)));
    }
    return r;
}

} // namespace

bool CCrystalTextBuffer::ReplaceSpans(CBufferView* pSource, const std::vector<CPoint>& starts,
                                      int nOldLength, std::string_view text, int nAction,
                                      CPoint& ptEnd)
{
    if (m_bFileReadOnly || starts.empty())
        return false;
    const int nNewLength = int(text.size());

    std::string packed;
    PutNumber(packed, std::uint64_t(nOldLength));
    PutNumber(packed, text.size());
    packed.append(text);
    PutNumber(packed, starts.size());
    const std::string_view first = LineView(starts[0].y).substr(std::size_t(starts[0].x),
                                                                 std::size_t(nOldLength));
    bool bSame = true;
    for (const CPoint& pt : starts)
        if (LineView(pt.y).substr(std::size_t(pt.x), std::size_t(nOldLength)) != first) {
            bSame = false;
            break;
        }
    PutNumber(packed, bSame ? 1 : 0);
    if (bSame)
        packed.append(first);
    CPoint prev(0, 0);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const CPoint pt = starts[i];
        const bool bSameLine = i > 0 && pt.y == prev.y;
        PutNumber(packed, std::uint64_t(pt.y - prev.y));
        PutNumber(packed, std::uint64_t(bSameLine ? pt.x - prev.x - nOldLength : pt.x));
        if (!bSame)
            packed.append(LineView(pt.y).substr(std::size_t(pt.x), std::size_t(nOldLength)));
        prev = pt;
    }

    ApplySpans(pSource, starts, nOldLength, nNewLength, [text](std::size_t) { return text; });

    // The last span ends its line's run of spans: everything before it on the line moved by
    // the same step each.
    std::size_t nOnLastLine = 0;
    for (std::size_t i = starts.size(); i > 0 && starts[i - 1].y == starts.back().y; --i)
        ++nOnLastLine;
    ptEnd = CPoint(starts.back().x + int(nOnLastLine - 1) * (nNewLength - nOldLength) + nNewLength,
                   starts.back().y);

    const bool bOpened = !m_bGroupOpen;
    if (bOpened) {
        m_bGroupOpen = true;
        m_bNextStartsGroup = true;
    }
    RecordEdit(false, starts.front(), ptEnd, std::move(packed), nullptr, nAction);
    m_history.back().dwRecordFlags |= REC_REPLACED;
    if (bOpened)
        CloseGroup(pSource);
    return true;
}

void CCrystalTextBuffer::ApplySpans(CBufferView* pSource, const std::vector<CPoint>& starts,
                                    int nRemove, int nInsert,
                                    const std::function<std::string_view(std::size_t)>& insert)
{
    std::vector<int> columns;
    std::string& line = m_scratch;
    std::size_t i = 0;
    while (i < starts.size()) {
        const int nLine = starts[i].y;
        SLineInfo& info = m_lineTable[nLine];
        const std::string_view old(info.pText, std::size_t(info.nChars));
        line.clear();
        columns.clear();
        std::size_t nPrev = 0;
        for (; i < starts.size() && starts[i].y == nLine; ++i) {
            const auto x = std::size_t(starts[i].x);
            line.append(old.substr(nPrev, x - nPrev));
            line.append(insert(i));
            nPrev = x + std::size_t(nRemove);
            columns.push_back(starts[i].x);
        }
        line.append(old.substr(nPrev));
        CountTextBytes(std::int64_t(line.size()) - std::int64_t(old.size()));
        SetLineBytes(info, line);
        if (m_pRecorder)
            m_pRecorder->LineReplaced(nLine, line);
        CReplaceContext context(nLine, columns.data(), columns.size(), nRemove, nInsert);
        NotifyViews(pSource, &context, UPD_ONE_LINE | UPD_LENGTHS | UPD_BATCH, nLine);
    }
    if (m_scratch.capacity() > 65536)
        std::string().swap(m_scratch);
    CNoMoveContext none;
    NotifyViews(pSource, &none, UPD_ONE_LINE | UPD_LENGTHS, starts.front().y);
    if (!m_bChanged)
        MarkModified(true);
}

void CCrystalTextBuffer::UndoReplaced(const SUndoRecord& record)
{
    const SReplaced r = Unpack(record.recordText);
    const int nNew = int(r.text.size());
    // Where the spans lie now: each moved by the growth of the spans before it on its line.
    std::vector<CPoint> now = r.starts;
    int nOnLine = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
        nOnLine = i > 0 && now[i].y == now[i - 1].y ? nOnLine + 1 : 0;
        now[i].x += nOnLine * (nNew - r.nOldLength);
    }
    ApplySpans(nullptr, now, nNew, r.nOldLength,
               [&r](std::size_t i) { return r.old.size() == 1 ? r.old[0] : r.old[i]; });
}

void CCrystalTextBuffer::RedoReplaced(const SUndoRecord& record)
{
    const SReplaced r = Unpack(record.recordText);
    ApplySpans(nullptr, r.starts, r.nOldLength, int(r.text.size()),
               [&r](std::size_t) { return r.text; });
}
