#include "frame/CMainFrame.h"

#include "frame/CCustomizeDialog.h"
#include "frame/CLookPalette.h"
#include "frame/COutputWnd.h"
#include "frame/CWinAppEx.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QToolButton>

// The application looks, and the Customize dialog that also chooses among them.

namespace {

// The document menu's arrow, drawn in black or white, whichever stands out on the tab row:
// the style's own arrow is a faint grey that vanishes on dark looks.
QIcon DropArrowIcon(const QColor& ground)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black));
    painter.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(10, 4), QPointF(6, 9)}));
    return QIcon(pixmap);
}

} // namespace

void CMainFrame::ApplyLook(UINT id)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_app.m_nLookId = id;
    LookPalette::ApplyLookStyle(*qApp, this, int(id));
    if (m_documentMenuButton)
        m_documentMenuButton->setIcon(DropArrowIcon(LookPalette::DocumentAreaColor(int(id))));
    if (m_outputPane)
        OutputPane().ApplyListFont();
    update();
    m_app.WriteInt("ApplicationLook", int(id));
    QApplication::restoreOverrideCursor();
}

void CMainFrame::UpdateLookCommand(CCmdUI& ui) const { ui.SetRadio(ui.m_nID == m_app.m_nLookId); }

void CMainFrame::ShowCustomizeDialog()
{
    if (!m_customizeDialog) {
        auto* dialog = new CCustomizeDialog(*this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_customizeDialog = dialog;
    }
    m_customizeDialog->show();
    m_customizeDialog->raise();
    m_customizeDialog->activateWindow();
}
