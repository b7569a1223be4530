/*
 * Shows the frame's child windows in a list and runs activate, save and close on the selected
 * rows. A row holds only a title; each action asks the frame for its children again and finds the
 * windows by row number. Saving and closing refill the list and keep the dialog open, while
 * activating ends it.
 */
#include "frame/CWindowsDialog.h"

#include "frame/CMDIChildWndEx.h"
#include "frame/CMainFrame.h"
#include "platform/CDocument.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Row n stands for frames[n], which holds only while the frame lists its children in the order of
// the last Refill. Rows beyond the end of frames are skipped. With rows 0 and 2 selected the
// result is frames[0], frames[2]: list order, not click order.
std::vector<CMDIChildWndEx*> Selected(const QListWidget& list, const std::vector<CMDIChildWndEx*>& frames)
{
    std::vector<CMDIChildWndEx*> result;
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->isSelected() && row < int(frames.size()))
            result.push_back(frames[std::size_t(row)]);
    return result;
}
} // namespace

CWindowsDialog::CWindowsDialog(CMainFrame& frame)
    : QDialog(&frame), m_frame(frame), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("窗口"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setObjectName(QStringLiteral("WindowList"));

    auto* buttons = new QVBoxLayout;
    const auto add = [&](const QString& text, auto slot) {
        auto* button = new QPushButton(text, this);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    add(QStringLiteral("激活(&A)"), [this] { ActivateSelected(); })->setDefault(true);
    add(QStringLiteral("保存(&S)"), [this] { SaveSelected(); });
    add(QStringLiteral("关闭窗口(&C)"), [this] { CloseSelected(); });
    buttons->addStretch();
    add(QStringLiteral("关闭"), [this] { reject(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { ActivateSelected(); });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(460, 280);
    Refill();
}

CWindowsDialog::~CWindowsDialog() = default;

void CWindowsDialog::Refill()
{
    m_list->clear();
    const auto frames = m_frame.ChildFrames();
    for (CMDIChildWndEx* child : frames) {
        auto* item = new QListWidgetItem(child->windowTitle(), m_list);
        // Selection belongs to the list, so the item must already be in it, as its constructor
        // sees to.
        item->setSelected(child == m_frame.ActiveChild());
    }
}

void CWindowsDialog::ActivateSelected()
{
    const auto chosen = Selected(*m_list, m_frame.ChildFrames());
    // With nothing selected the dialog stays open; with several rows the topmost one is activated.
    if (chosen.empty())
        return;
    m_frame.ActivateChild(chosen.front());
    accept();
}

void CWindowsDialog::SaveSelected()
{
    for (CMDIChildWndEx* child : Selected(*m_list, m_frame.ChildFrames()))
        if (CDocument* doc = child->GetActiveDocument())
            doc->DoFileSave();
    // Reads the titles again, since saving can change them; the selection falls back to the active
    // window.
    Refill();
}

void CWindowsDialog::CloseSelected()
{
    // Closing one window may destroy others in the selection. A QPointer turns null when that
    // happens, where a plain pointer would dangle in the loop below.
    std::vector<QPointer<CMDIChildWndEx>> chosen;
    for (CMDIChildWndEx* child : Selected(*m_list, m_frame.ChildFrames()))
        chosen.emplace_back(child);
    for (const auto& child : chosen)
        if (child)
            child->close();
    Refill();
}
