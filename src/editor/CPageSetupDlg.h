#pragma once

#include "platform/CDialog.h"

class CProfile;
class CPromptService;

// Page margins in hundredths of a millimetre, as "CrystalEdit\PageSetup" keeps them.
struct SPageMargins {
    int left = 1000;
    int top = 1000;
    int right = 1000;
    int bottom = 1000;

    friend bool operator==(const SPageMargins&, const SPageMargins&) = default;
};

inline constexpr const char* kPageSetupSection = "CrystalEdit\\PageSetup";

// The stored margins; a missing value or one that is not a number is the 10 mm default, a
// negative one is taken as 0. Without a profile, the defaults.
SPageMargins ReadPageMargins(CProfile* pProfile);
void WritePageMargins(CProfile& profile, const SPageMargins& margins);

inline constexpr UINT IDD_PAGE_SETUP = 8620;
inline constexpr int IDC_MARGIN_LEFT = 8621;
inline constexpr int IDC_MARGIN_TOP = 8622;
inline constexpr int IDC_MARGIN_RIGHT = 8623;
inline constexpr int IDC_MARGIN_BOTTOM = 8624;

// Page setup: only the four margins, edited in millimetres, with the toolkit's own texts.
// OK takes them when each is a number from 0 to kMaxMarginMm; otherwise the user is told
// and the dialog stays.
class CPageSetupDlg : public CDialog {
public:
    explicit CPageSetupDlg(CPromptService* pPrompts);

    static constexpr int kMaxMarginMm = 1000;
    SPageMargins m_rtMargin;

    bool OnInitDialog() override;

protected:
    void OnOK() override;

private:
    CPromptService* m_pPrompts;
};
