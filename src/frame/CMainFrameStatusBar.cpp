#include "frame/CMainFrame.h"

#include "frame/CMainFrameText.h"
#include "frame/CMenuBuilder.h"
#include "frame/CStatusMenuButton.h"
#include "frame/LockKeys.h"
#include "res/ResMenus.h"
#include "res/ResourceIds.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

using mainframe::Res;

// The status bar: the message pane, the active view's indicators (caret position, line
// endings, overwrite), the encoding pane and the lock-key indicators.

namespace {
constexpr UINT kViewIndicators[] = {ID_EDIT_INDICATOR_READ, ID_EDIT_INDICATOR_POSITION, ID_INDICATOR_OVR};
// The widest text each pane shows, so that the bar does not shift as the caret moves.
const char* const kViewIndicatorWidths[] = {"Ln 99999, Col 9999", "UNIX", "OVR"};
} // namespace

void CMainFrame::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    m_messagePane = new QLabel(Res(AFX_IDS_IDLEMESSAGE), bar);
    m_messagePane->setObjectName(QStringLiteral("MessagePane"));
    bar->addWidget(m_messagePane, 1);
    // The live error marks' summary ("2 个错误"), which the application fills.
    auto* summary = new QLabel(bar);
    summary->setObjectName(QStringLiteral("AssistSummary"));
    bar->addPermanentWidget(summary);
    for (int i = 0; i < 3; ++i) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QStringLiteral("Indicator%1").arg(kViewIndicators[i]));
        pane->setProperty("indicatorId", kViewIndicators[i]);
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QLatin1String(kViewIndicatorWidths[i])) + 12);
        pane->hide();
        bar->addPermanentWidget(pane);
        m_viewIndicators[i] = pane;
    }
    m_encodingPane = new CStatusMenuButton(bar);
    m_encodingPane->setObjectName(QStringLiteral("EncodingPane"));
    m_encodingPane->setAutoRaise(true);
    m_encodingPane->setFocusPolicy(Qt::NoFocus); // a click must leave the keys with the editor
    m_encodingPane->setPopupMode(QToolButton::InstantPopup);
    m_encodingPane->setMenu(CMenuBuilder::BuildPopup(
        ResMenu(IDR_POPUP_ENCODING).front(), m_encodingPane, [this](UINT id) { OnCmdMsg(id); },
        [this](QMenu& menu) { UpdateMenu(menu); }));
    m_encodingPane->hide();
    bar->addPermanentWidget(m_encodingPane);
    const UINT ids[] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    for (int i = 0; i < 3; ++i) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QStringLiteral("Indicator%1").arg(ids[i]));
        pane->setProperty("indicatorId", ids[i]);
        pane->setAlignment(Qt::AlignCenter);
        pane->setFrameShape(QFrame::StyledPanel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRLW")) + 8);
        bar->addPermanentWidget(pane);
        m_indicators[i] = pane;
    }
}

void CMainFrame::SetMessageText(const QString& text)
{
    m_messagePane->setText(text.isEmpty() ? Res(AFX_IDS_IDLEMESSAGE) : text);
}

QString CMainFrame::IndicatorText(int index) const
{
    static const UINT ids[] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    static const unsigned keys[] = {Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_ScrollLock};
    // Unknown shows as nothing, as off does: never a state that may be wrong.
    return LockKeys::State(keys[index]).value_or(false) ? Res(ids[index]) : QString();
}

void CMainFrame::UpdateViewIndicators()
{
    // Shown while a document is active; its view's handlers fill them.
    const bool bView = ActiveChild() != nullptr;
    for (int i = 0; i < 3; ++i) {
        CCmdUI ui(kViewIndicators[i]);
        UpdateCmdUI(ui);
        QString text;
        if (kViewIndicators[i] == ID_INDICATOR_OVR)
            text = ui.m_enabled.value_or(false) ? Res(ID_INDICATOR_OVR) : QString();
        else
            text = CMenuBuilder::ToQString(ui.m_text.value_or(""));
        m_viewIndicators[i]->setText(text);
        m_viewIndicators[i]->setVisible(bView);
    }
}
