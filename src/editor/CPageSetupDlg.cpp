/*
 * Lets the user edit the four page margins and keeps them in the profile. Margins are held as
 * whole hundredths of a millimetre, while the dialog shows and takes millimetres, so FormatMm and
 * ParseMm convert between the two. One table ties each control to its field and profile key, and
 * loading, saving, showing and checking all loop over it.
 */
#include "editor/CPageSetupDlg.h"

#include "platform/CProfile.h"
#include "platform/CPromptService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using K = EDialogControl;

// The texts are the ones the toolkit's page-setup dialog shows in Chinese.
const SDialogTemplate& PageSetupTemplate()
{
    static const SDialogTemplate t{
        IDD_PAGE_SETUP, "页面设置", 0, 0, 180, 96, "MS Shell Dlg", 9,
        {
            {K::GroupBox, -1, "边距 — 毫米 (mm)", 6, 6, 168, 64},
            {K::Label, -1, "左边距", 14, 22, 34, 8},
            {K::Edit, IDC_MARGIN_LEFT, "", 50, 20, 34, 12},
            {K::Label, -1, "右边距", 96, 22, 34, 8},
            {K::Edit, IDC_MARGIN_RIGHT, "", 132, 20, 34, 12},
            {K::Label, -1, "上边距", 14, 44, 34, 8},
            {K::Edit, IDC_MARGIN_TOP, "", 50, 42, 34, 12},
            {K::Label, -1, "下边距", 96, 44, 34, 8},
            {K::Edit, IDC_MARGIN_BOTTOM, "", 132, 42, 34, 12},
            {K::DefPushButton, IDOK, "确定", 66, 76, 50, 14},
            {K::PushButton, IDCANCEL, "取消", 124, 76, 50, 14},
        }};
    return t;
}

// A margin missing from this table would be neither shown, checked, read nor written.
const struct {
    int id;
    int SPageMargins::*field;
    const char* name;
} kMargins[] = {
    {IDC_MARGIN_LEFT, &SPageMargins::left, "LeftMargin"},
    {IDC_MARGIN_RIGHT, &SPageMargins::right, "RightMargin"},
    {IDC_MARGIN_TOP, &SPageMargins::top, "TopMargin"},
    {IDC_MARGIN_BOTTOM, &SPageMargins::bottom, "BottomMargin"},
};

// Hundredths of a millimetre as millimetres: "10", "12.5", "0.25".
std::string FormatMm(int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", n / 100, n % 100);
    std::string s = text;
    // The point stops the loop, so zeros before it survive: 1250 goes from "12.50" to "12.5", and
    // 1000 from "10.00" to "10." and then "10".
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// Millimetres typed by the user, as hundredths; false for anything but a plain number
// from 0 to nMax.
bool ParseMm(const std::string& text, int nMax, int& value)
{
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return false;
    const std::size_t e = text.find_last_not_of(" \t");
    std::string s = text.substr(b, e - b + 1);
    // A decimal comma is taken as a point, so "12,5" gives 1250.
    std::replace(s.begin(), s.end(), ',', '.');
    if (s.find_first_not_of("0123456789.") != std::string::npos ||
        std::count(s.begin(), s.end(), '.') > 1 || s == ".")
        return false;
    const double mm = std::strtod(s.c_str(), nullptr);
    if (!(mm >= 0) || mm > nMax)
        return false;
    // Rounds rather than cuts off, because 0.29 * 100 falls just below 29 in floating point. The
    // value is written only on success.
    value = int(std::lround(mm * 100));
    return true;
}

} // namespace

SPageMargins ReadPageMargins(CProfile* pProfile)
{
    SPageMargins m;
    if (!pProfile)
        return m;
    // A margin not in the profile counts as 1000, which is 10 mm, and a negative one as 0.
    for (const auto& k : kMargins)
        m.*k.field = std::max(0, pProfile->GetProfileInt(kPageSetupSection, k.name, 1000));
    return m;
}

void WritePageMargins(CProfile& profile, const SPageMargins& margins)
{
    for (const auto& k : kMargins)
        profile.WriteProfileInt(kPageSetupSection, k.name, margins.*k.field);
}

CPageSetupDlg::CPageSetupDlg(CPromptService* pPrompts)
    : CDialog(PageSetupTemplate()), m_pPrompts(pPrompts)
{
}

bool CPageSetupDlg::OnInitDialog()
{
    if (CDialogControls* pControls = Controls())
        for (const auto& k : kMargins)
            pControls->SetText(k.id, FormatMm(m_rtMargin.*k.field));
    return true;
}

void CPageSetupDlg::OnOK()
{
    CDialogControls* pControls = Controls();
    if (!pControls)
        return;
    // The entries go into a copy first, so one bad field leaves m_rtMargin unchanged and the
    // dialog open.
    SPageMargins typed;
    for (const auto& k : kMargins) {
        if (!ParseMm(pControls->GetText(k.id), kMaxMarginMm, typed.*k.field)) {
            if (m_pPrompts)
                m_pPrompts->MessageBox("边距必须是 0 到 1000 之间的毫米数。", {}, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    m_rtMargin = typed;
    EndDialog(IDOK);
}
