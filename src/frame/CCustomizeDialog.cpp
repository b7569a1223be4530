#include "frame/CCustomizeDialog.h"

#include "frame/CMainFrame.h"
#include "frame/CMenuBuilder.h"
#include "res/ResIcons.h"
#include "res/ResMenus.h"
#include "res/ResStrings.h"
#include "res/ResourceIds.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kSeparatorText = QStringLiteral("—— 分隔符 ——");

QString CommandName(UINT id)
{
    if (const SMenuItem* item = FindMenuItem(ResMenu(IDR_BriskTYPE), id))
        return CMenuBuilder::PlainText(item->text);
    return QString::number(id);
}

QListWidgetItem* CommandItem(UINT id, QListWidget* list)
{
    auto* item = id == ID_SEPARATOR ? new QListWidgetItem(kSeparatorText, list)
                                    : new QListWidgetItem(CommandIcon(id), CommandName(id), list);
    item->setData(Qt::UserRole, QVariant::fromValue(id));
    return item;
}

} // namespace

CCustomizeDialog::CCustomizeDialog(CMainFrame& frame)
    : QDialog(&frame), m_frame(frame), m_bars(new QListWidget(this)),
      m_commands(new QListWidget(this)), m_buttons(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("自定义"));
    auto* tabs = new QTabWidget(this);

    // Bars: a check box each.
    auto* barsPage = new QWidget(tabs);
    auto* barsLayout = new QHBoxLayout(barsPage);
    m_bars->setObjectName(QStringLiteral("BarList"));
    barsLayout->addWidget(m_bars, 1);
    auto* barsButtons = new QVBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("全部重置(&R)"), barsPage);
    connect(reset, &QPushButton::clicked, this, [this] { ResetAll(); });
    barsButtons->addWidget(reset);
    barsButtons->addStretch();
    barsLayout->addLayout(barsButtons);
    tabs->addTab(barsPage, QStringLiteral("工具栏"));
    connect(m_bars, &QListWidget::itemChanged, this, [this] { ApplyBars(); });

    // Commands: what can go on the standard toolbar, and what is on it now.
    auto* commandsPage = new QWidget(tabs);
    auto* grid = new QGridLayout(commandsPage);
    m_commands->setObjectName(QStringLiteral("CommandList"));
    m_buttons->setObjectName(QStringLiteral("ButtonList"));
    grid->addWidget(new QLabel(QStringLiteral("命令(&D):"), commandsPage), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("“标准”工具栏上的按钮:"), commandsPage), 0, 2);
    grid->addWidget(m_commands, 1, 0);
    grid->addWidget(m_buttons, 1, 2);
    auto* middle = new QVBoxLayout;
    const auto add = [&](const QString& text, auto slot) {
        auto* button = new QPushButton(text, commandsPage);
        connect(button, &QPushButton::clicked, this, slot);
        middle->addWidget(button);
    };
    add(QStringLiteral("添加(&A) >"), [this] { AddSelectedCommand(); });
    add(QStringLiteral("< 删除(&M)"), [this] { RemoveSelectedButton(); });
    add(QStringLiteral("分隔符(&S)"), [this] { AddSeparator(); });
    add(QStringLiteral("上移(&U)"), [this] { MoveSelectedButton(-1); });
    add(QStringLiteral("下移(&W)"), [this] { MoveSelectedButton(1); });
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    tabs->addTab(commandsPage, QStringLiteral("命令"));
    for (UINT id : CMainFrame::CustomizableCommands())
        CommandItem(id, m_commands);

    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
    resize(560, 380);
    Refill();
}

CCustomizeDialog::~CCustomizeDialog() = default;

void CCustomizeDialog::Refill()
{
    m_bFilling = true;
    m_bars->clear();
    const auto addBar = [this](const QString& name, bool visible) {
        auto* item = new QListWidgetItem(name, m_bars);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
    };
    addBar(CMenuBuilder::ToQString(ResString(IDS_TOOLBAR_STANDARD)), m_frame.StandardToolBar()->isVisible());
    addBar(QStringLiteral("状态栏"), m_frame.statusBar()->isVisible());
    m_buttons->clear();
    for (UINT id : m_frame.ToolbarButtons())
        CommandItem(id, m_buttons);
    m_bFilling = false;
}

void CCustomizeDialog::ApplyBars()
{
    if (m_bFilling || m_bars->count() < 2)
        return;
    m_frame.StandardToolBar()->setVisible(m_bars->item(0)->checkState() == Qt::Checked);
    m_frame.statusBar()->setVisible(m_bars->item(1)->checkState() == Qt::Checked);
}

void CCustomizeDialog::AddSelectedCommand()
{
    const QListWidgetItem* chosen = m_commands->currentItem();
    if (!chosen)
        return;
    std::vector<UINT> buttons = m_frame.ToolbarButtons();
    const int row = m_buttons->currentRow();
    const std::size_t at = row < 0 ? buttons.size() : std::size_t(row) + 1;
    buttons.insert(buttons.begin() + std::ptrdiff_t(at), chosen->data(Qt::UserRole).toUInt());
    m_frame.SetToolbarButtons(std::move(buttons));
    Refill();
    m_buttons->setCurrentRow(int(at));
}

void CCustomizeDialog::AddSeparator()
{
    std::vector<UINT> buttons = m_frame.ToolbarButtons();
    const int row = m_buttons->currentRow();
    const std::size_t at = row < 0 ? buttons.size() : std::size_t(row) + 1;
    buttons.insert(buttons.begin() + std::ptrdiff_t(at), ID_SEPARATOR);
    m_frame.SetToolbarButtons(std::move(buttons));
    Refill();
    m_buttons->setCurrentRow(int(at));
}

void CCustomizeDialog::RemoveSelectedButton()
{
    const int row = m_buttons->currentRow();
    std::vector<UINT> buttons = m_frame.ToolbarButtons();
    if (row < 0 || row >= int(buttons.size()))
        return;
    buttons.erase(buttons.begin() + row);
    m_frame.SetToolbarButtons(std::move(buttons));
    Refill();
    m_buttons->setCurrentRow(std::min(row, m_buttons->count() - 1));
}

void CCustomizeDialog::MoveSelectedButton(int delta)
{
    const int row = m_buttons->currentRow();
    std::vector<UINT> buttons = m_frame.ToolbarButtons();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= int(buttons.size()))
        return;
    std::swap(buttons[std::size_t(row)], buttons[std::size_t(to)]);
    m_frame.SetToolbarButtons(std::move(buttons));
    Refill();
    m_buttons->setCurrentRow(to);
}

void CCustomizeDialog::ResetAll()
{
    m_frame.ResetToolbar();
    m_frame.statusBar()->setVisible(true);
    Refill();
}
