/*
 * Builds a tabbed dialog that edits the main window's toolbars, status bar and personalised menus,
 * with changes applied at once. The toolbars hold the state: a button edit copies the ids from
 * ButtonsOf, changes the copy, hands it to SetButtonsOf and rebuilds the list from the toolbar.
 * List rows therefore serve as indices into the frame's own collections, and a change to those
 * must be followed by Refill or FillButtons. m_bFilling is set while Refill rebuilds the widgets,
 * so that their change signals aren't taken for user input.
 */
#include "frame/CCustomizeDialog.h"

#include "frame/CMainFrame.h"
#include "frame/CMenuBuilder.h"
#include "frame/CUserToolbar.h"
#include "res/icons/ResIcons.h"
#include "res/ResCommands.h"
#include "res/ResMenus.h"
#include "res/ResourceIds.h"
#include "res/ResStrings.h"

#include <QCheckBox>
#include <QComboBox>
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

// Looks in the menu resource first, then in the command table, and falls back to the number
// itself, so an id found in neither still gets a readable row.
QString CommandName(UINT id)
{
    if (const SMenuItem* item = FindMenuItem(ResMenu(IDR_BriskTYPE), id))
        return CMenuBuilder::PlainText(item->text);
    if (const SCommand* command = FindCommand(id))
        return CMenuBuilder::PlainText(command->menuText);
    return QString::number(id);
}

// The list owns the new item. The id is kept in Qt::UserRole, and the editing methods read it from
// there, so nothing depends on the visible text. A separator carries its id too.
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
      m_commands(new QListWidget(this)), m_buttons(new QListWidget(this)),
      m_toolbarChoice(new QComboBox(this)), m_imageChoice(new QComboBox(this)),
      m_fullMenus(new QCheckBox(QStringLiteral("始终显示完整菜单(&N)"), this)),
      m_afterDelay(new QCheckBox(QStringLiteral("在短暂延迟后显示完整菜单(&U)"), this))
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
    const auto barButton = [&](const QString& text, auto slot) {
        auto* button = new QPushButton(text, barsPage);
        connect(button, &QPushButton::clicked, this, slot);
        barsButtons->addWidget(button);
    };
    barButton(QStringLiteral("新建(&N)..."), [this] { NewToolbar(); });
    barButton(QStringLiteral("重命名(&E)..."), [this] { RenameSelectedToolbar(); });
    barButton(QStringLiteral("删除(&D)"), [this] { DeleteSelectedToolbar(); });
    barsButtons->addStretch();
    barsLayout->addLayout(barsButtons);
    tabs->addTab(barsPage, QStringLiteral("工具栏"));
    connect(m_bars, &QListWidget::itemChanged, this, [this] { ApplyBars(); });

    // Commands: what can go on the standard toolbar, and what is on it now.
    auto* commandsPage = new QWidget(tabs);
    auto* grid = new QGridLayout(commandsPage);
    m_commands->setObjectName(QStringLiteral("CommandList"));
    m_buttons->setObjectName(QStringLiteral("ButtonList"));
    // A label shows its "&" as a mnemonic only when it has a buddy to give the focus to.
    auto* commandsLabel = new QLabel(QStringLiteral("命令(&D):"), commandsPage);
    commandsLabel->setBuddy(m_commands);
    grid->addWidget(commandsLabel, 0, 0);
    grid->addWidget(m_toolbarChoice, 0, 2);
    // Refill clears and refills this box, which moves its index along the way; the flag holds the
    // button list back until the box is complete.
    connect(m_toolbarChoice, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bFilling)
            FillButtons();
    });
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
    auto* imageLabel = new QLabel(QStringLiteral("按钮图像(&I):"), commandsPage);
    imageLabel->setBuddy(m_imageChoice);
    grid->addWidget(imageLabel, 2, 0);
    grid->addWidget(m_imageChoice, 2, 2);
    m_imageChoice->setIconSize(QSize(16, 15));
    // Row 0 stands for no user image and image n sits in row n + 1, so the handlers shift by one:
    // picking row 3 sets image 2, and picking row 0 sets -1.
    m_imageChoice->addItem(QStringLiteral("默认"));
    for (int i = 0; i < frame.Toolbars().UserImages().GetCount(); ++i)
        m_imageChoice->addItem(QIcon(frame.Toolbars().UserImages().Image(i)), QString::number(i + 1));
    m_imageChoice->setEnabled(false);
    // activated comes from the user's choice alone, unlike currentIndexChanged, so the
    // setCurrentIndex below can show a button's image without setting it again.
    connect(m_imageChoice, &QComboBox::activated, this, [this](int index) { SetSelectedButtonImage(index - 1); });
    connect(m_buttons, &QListWidget::currentRowChanged, this, [this] {
        const auto* user = qobject_cast<const CUserToolbar*>(&EditedBar());
        const QListWidgetItem* item = m_buttons->currentItem();
        m_imageChoice->setEnabled(user && item && m_imageChoice->count() > 1);
        if (user && item)
            m_imageChoice->setCurrentIndex(user->ImageOf(item->data(Qt::UserRole).toUInt()) + 1);
    });
    tabs->addTab(commandsPage, QStringLiteral("命令"));

    // Options: personalised menus.
    auto* optionsPage = new QWidget(tabs);
    auto* options = new QVBoxLayout(optionsPage);
    // The box takes its state before the connection is made, so opening the dialog doesn't write
    // the setting back.
    m_fullMenus->setChecked(frame.Personalizer().AlwaysFull());
    connect(m_fullMenus, &QCheckBox::toggled, this, [this](bool on) {
        m_frame.Personalizer().SetAlwaysFull(on);
        m_afterDelay->setEnabled(!on);
    });
    options->addWidget(m_fullMenus);
    // Indented under the option it refines, as it means nothing when menus are always full.
    m_afterDelay->setChecked(frame.Personalizer().ExpandsAfterDelay());
    m_afterDelay->setEnabled(!frame.Personalizer().AlwaysFull());
    connect(m_afterDelay, &QCheckBox::toggled, this, [this](bool on) { m_frame.Personalizer().SetExpandsAfterDelay(on); });
    auto* delayRow = new QHBoxLayout;
    delayRow->addSpacing(20);
    delayRow->addWidget(m_afterDelay);
    options->addLayout(delayRow);
    auto* resetUsage = new QPushButton(QStringLiteral("重置(&R)"), optionsPage);
    resetUsage->setToolTip(QStringLiteral("忘记用过的命令：菜单重新只显示基本命令"));
    connect(resetUsage, &QPushButton::clicked, this, [this] { ResetMenuUsage(); });
    auto* resetRow = new QHBoxLayout;
    resetRow->addWidget(new QLabel(QStringLiteral("菜单和工具栏使用数据:"), optionsPage));
    resetRow->addWidget(resetUsage);
    resetRow->addStretch();
    options->addLayout(resetRow);
    options->addStretch();
    tabs->addTab(optionsPage, QStringLiteral("选项"));
    for (UINT id : CFrameToolbars::CustomizableCommands())
        CommandItem(id, m_commands);
    // The pages paint the look's window colour, which the text is made for: the style would
    // leave the button colour under them, light even in the black look.
    for (QWidget* page : {barsPage, commandsPage, optionsPage})
        page->setAutoFillBackground(true);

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

// Rebuilding drops the current row of the bar list, so callers that want one set it afterwards.
// The toolbar choice is kept by index.
void CCustomizeDialog::Refill()
{
    // Adding a row fires itemChanged as soon as setFlags runs, when its check state still reads as
    // unchecked. Without the flag ApplyBars would then hide the bar being listed.
    m_bFilling = true;
    m_bars->clear();
    const auto addBar = [this](const QString& name, bool visible) {
        auto* item = new QListWidgetItem(name, m_bars);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
    };
    addBar(CMenuBuilder::ToQString(ResString(IDS_TOOLBAR_STANDARD)), m_frame.Toolbars().StandardToolBar()->isVisible());
    addBar(QStringLiteral("状态栏"), m_frame.statusBar()->isVisible());
    for (const CUserToolbar* bar : m_frame.Toolbars().UserToolbars())
        addBar(bar->windowTitle(), !bar->isHidden());
    const int chosen = m_toolbarChoice->currentIndex();
    m_toolbarChoice->clear();
    for (const QToolBar* bar : m_frame.Toolbars().AllToolBars())
        m_toolbarChoice->addItem(QStringLiteral("“%1”工具栏上的按钮:").arg(bar->windowTitle()));
    // A choice past the end moves to the last toolbar: 2 with two toolbars left becomes 1. The -1
    // of the first fill becomes 0. There must be at least one toolbar, or the bounds of clamp
    // would cross.
    m_toolbarChoice->setCurrentIndex(std::clamp(chosen, 0, m_toolbarChoice->count() - 1));
    m_bFilling = false;
    FillButtons();
}

// Row n of the list is entry n of the toolbar's ButtonsOf, and the insert, erase and swap below
// rely on this match. The rebuild loses the current row, which callers put back.
void CCustomizeDialog::FillButtons()
{
    m_buttons->clear();
    for (UINT id : m_frame.Toolbars().ButtonsOf(EditedBar()))
        CommandItem(id, m_buttons);
}

// The combo box is filled in the order of AllToolBars, so its index picks the toolbar directly. An
// index of -1 or one past the end falls back to entry 0, which must exist.
QToolBar& CCustomizeDialog::EditedBar() const
{
    const auto bars = m_frame.Toolbars().AllToolBars();
    const int index = m_toolbarChoice->currentIndex();
    return *bars[index > 0 && index < int(bars.size()) ? std::size_t(index) : 0];
}

// Row 3 gives index 1, the second user toolbar. Rows 0 and 1, and the -1 of no current row, come
// out negative and return null, which callers take as nothing to do.
CUserToolbar* CCustomizeDialog::SelectedUserToolbar() const
{
    // The bar list holds the standard toolbar and the status bar before the user toolbars.
    const int index = m_bars->currentRow() - 2;
    const auto bars = m_frame.Toolbars().UserToolbars();
    return index >= 0 && index < int(bars.size()) ? bars[std::size_t(index)] : nullptr;
}

// Counts on the new toolbar being last in both lists after Refill. Choosing it in the combo box
// also fills the button list through the index handler.
void CCustomizeDialog::NewToolbar()
{
    if (!m_frame.Toolbars().NewUserToolbar())
        return;
    Refill();
    m_bars->setCurrentRow(m_bars->count() - 1);
    m_toolbarChoice->setCurrentIndex(m_toolbarChoice->count() - 1);
}

void CCustomizeDialog::RenameSelectedToolbar()
{
    if (CUserToolbar* bar = SelectedUserToolbar(); bar && m_frame.Toolbars().RenameUserToolbar(*bar)) {
        const int row = m_bars->currentRow();
        Refill();
        m_bars->setCurrentRow(row);
    }
}

void CCustomizeDialog::DeleteSelectedToolbar()
{
    if (CUserToolbar* bar = SelectedUserToolbar()) {
        m_frame.Toolbars().DeleteUserToolbar(*bar);
        // Later toolbars move down after a deletion, so the old index could name a different one;
        // the choice goes back to the standard toolbar before Refill saves it.
        m_toolbarChoice->setCurrentIndex(0);
        Refill();
    }
}

// An image of -1 means the default, so only the upper bound is checked. The image is stored under
// the command id, not the row. Restoring the row at the end also brings the image box into step
// through currentRowChanged.
void CCustomizeDialog::SetSelectedButtonImage(int image)
{
    auto* user = qobject_cast<CUserToolbar*>(&EditedBar());
    const QListWidgetItem* item = m_buttons->currentItem();
    if (!user || !item || image >= m_frame.Toolbars().UserImages().GetCount())
        return;
    const int row = m_buttons->currentRow();
    user->SetImage(item->data(Qt::UserRole).toUInt(), image);
    m_frame.Toolbars().SetButtonsOf(*user, user->Buttons());
    FillButtons();
    m_buttons->setCurrentRow(row);
}

void CCustomizeDialog::ResetMenuUsage() { m_frame.Personalizer().ResetUsage(); }

// Applies the whole list and not just the changed row. The count check covers item(0) and item(1),
// and user toolbar i is matched with row i + 2, the order in which Refill adds them.
void CCustomizeDialog::ApplyBars()
{
    if (m_bFilling || m_bars->count() < 2)
        return;
    m_frame.Toolbars().StandardToolBar()->setVisible(m_bars->item(0)->checkState() == Qt::Checked);
    m_frame.statusBar()->setVisible(m_bars->item(1)->checkState() == Qt::Checked);
    const auto bars = m_frame.Toolbars().UserToolbars();
    for (int i = 0; i < int(bars.size()) && i + 2 < m_bars->count(); ++i)
        bars[std::size_t(i)]->setVisible(m_bars->item(i + 2)->checkState() == Qt::Checked);
}

// With row 1 current the command goes in at 2; with five buttons and no current row it goes in at
// 5. The new button becomes current, so repeated adds follow one another in order.
void CCustomizeDialog::AddSelectedCommand()
{
    const QListWidgetItem* chosen = m_commands->currentItem();
    if (!chosen)
        return;
    std::vector<UINT> buttons = m_frame.Toolbars().ButtonsOf(EditedBar());
    const int row = m_buttons->currentRow();
    const std::size_t at = row < 0 ? buttons.size() : std::size_t(row) + 1;
    buttons.insert(buttons.begin() + std::ptrdiff_t(at), chosen->data(Qt::UserRole).toUInt());
    m_frame.Toolbars().SetButtonsOf(EditedBar(), std::move(buttons));
    FillButtons();
    m_buttons->setCurrentRow(int(at));
}

void CCustomizeDialog::AddSeparator()
{
    std::vector<UINT> buttons = m_frame.Toolbars().ButtonsOf(EditedBar());
    const int row = m_buttons->currentRow();
    const std::size_t at = row < 0 ? buttons.size() : std::size_t(row) + 1;
    buttons.insert(buttons.begin() + std::ptrdiff_t(at), ID_SEPARATOR);
    m_frame.Toolbars().SetButtonsOf(EditedBar(), std::move(buttons));
    FillButtons();
    m_buttons->setCurrentRow(int(at));
}

void CCustomizeDialog::RemoveSelectedButton()
{
    const int row = m_buttons->currentRow();
    std::vector<UINT> buttons = m_frame.Toolbars().ButtonsOf(EditedBar());
    if (row < 0 || row >= int(buttons.size()))
        return;
    buttons.erase(buttons.begin() + row);
    m_frame.Toolbars().SetButtonsOf(EditedBar(), std::move(buttons));
    FillButtons();
    // The button that took the freed place becomes current. Removing row 4 of five leaves a count
    // of 4 and selects row 3; removing the only button gives -1, which selects nothing.
    m_buttons->setCurrentRow(std::min(row, m_buttons->count() - 1));
}

// Swaps the button with the one delta rows away, which amounts to a move only for steps of -1 and
// 1, the ones the dialog's buttons pass.
void CCustomizeDialog::MoveSelectedButton(int delta)
{
    const int row = m_buttons->currentRow();
    std::vector<UINT> buttons = m_frame.Toolbars().ButtonsOf(EditedBar());
    const int to = row + delta;
    // row is tested on its own because -1 with a delta of 1 would give a valid-looking target of
    // 0.
    if (row < 0 || to < 0 || to >= int(buttons.size()))
        return;
    std::swap(buttons[std::size_t(row)], buttons[std::size_t(to)]);
    m_frame.Toolbars().SetButtonsOf(EditedBar(), std::move(buttons));
    FillButtons();
    m_buttons->setCurrentRow(to);
}

// Refill comes last so that the check boxes and lists pick up the state after the reset.
void CCustomizeDialog::ResetAll()
{
    m_frame.Toolbars().ResetToolbar();
    m_frame.statusBar()->setVisible(true);
    Refill();
}
