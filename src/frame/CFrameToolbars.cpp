/*
 * Builds the main window's standard toolbar and the user-made ones, lets their buttons be added,
 * removed and moved, and keeps both in the application's settings. A bar's contents are a list of
 * command ids: m_buttons for the standard bar, the list inside CUserToolbar for a user bar. An
 * edit changes the list first and then passes through FillToolBar, which remakes the bar's items
 * and calls m_onChanged. Create has to run before the other methods that touch m_toolBar, and Save
 * writes what Create reads back. The widgets belong to the main window or its bars, not to this
 * class.
 */
#include "frame/CFrameToolbars.h"

#include "frame/CMenuBuilder.h"
#include "frame/CUserToolbar.h"
#include "frame/CWinAppEx.h"
#include "res/icons/ResIcons.h"
#include "res/ResCommands.h"
#include "res/ResMenus.h"
#include "res/ResourceIds.h"
#include "res/ResStrings.h"
#include "res/ResToolbars.h"

#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <functional>

using CMenuBuilder::ToQString;

namespace {

QString Res(UINT id) { return ToQString(ResString(id)); }

// The menu text wins over the command table; an id found in neither gives an empty string, so
// callers get a button without a caption rather than an error.
QString ButtonTip(UINT id)
{
    if (const SMenuItem* item = FindMenuItem(ResMenu(IDR_BriskTYPE), id))
        return CMenuBuilder::PlainText(item->text);
    // Commands that no menu holds are named by their row in the command table.
    const SCommand* command = FindCommand(id);
    return command ? CMenuBuilder::PlainText(command->menuText) : QString();
}

// Asks for a toolbar name; empty when cancelled.
QString AskToolbarName(CWinAppEx& app, QWidget* parent, const QString& title, const QString& proposal)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(QStringLiteral("工具栏名称(&T):"));
    dialog.setTextValue(proposal);
    if (app.RunModalDialog(dialog) != QDialog::Accepted)
        return {};
    // Trimming makes a name of blanks come back empty, so callers treat it just like a cancelled
    // dialog.
    return dialog.textValue().trimmed();
}

} // namespace

// Window and application are held by reference and must outlive this object. onChanged already
// runs during Create, once for each bar filled, so it must cope with a partly built set of
// toolbars.
CFrameToolbars::CFrameToolbars(QMainWindow& window, CWinAppEx& app, std::function<void(UINT)> onCommand,
                               std::function<void()> onChanged)
    : m_window(window), m_app(app), m_onCommand(std::move(onCommand)), m_onChanged(std::move(onChanged))
{
}

CFrameToolbars::~CFrameToolbars() = default;

void CFrameToolbars::Create()
{
    // The images are loaded before the user toolbars because FillToolBar checks each image index
    // against the loaded count while it makes the buttons. The standard bar comes first, so
    // m_toolBar is set by the time user bars are compared with it.
    BuildStandardToolBar();
    LoadUserImages();
    LoadUserToolbars();
}

void CFrameToolbars::Save()
{
    QStringList ids;
    for (UINT id : m_buttons)
        ids << QString::number(id);
    m_app.WriteString("ToolbarButtons", ids.join(QLatin1Char(',')).toStdString());
    SaveUserToolbars();
}

void CFrameToolbars::BuildStandardToolBar()
{
    m_toolBar = new QToolBar(Res(IDS_TOOLBAR_STANDARD), &m_window);
    m_toolBar->setObjectName(QStringLiteral("StandardToolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setAcceptDrops(true); // Alt+drag of buttons
    m_window.addToolBar(Qt::TopToolBarArea, m_toolBar);

    // m_toolBar must already be assigned here: MakeCustomizeButton compares the bar with it to
    // choose between the full quick menu and the single-item one.
    m_customizeButton = MakeCustomizeButton(*m_toolBar);
    m_customizeButton->setObjectName(QStringLiteral("CustomizeButton"));

    std::vector<UINT> buttons;
    const std::string saved = m_app.GetString("ToolbarButtons");
    // An empty setting selects the resource's button list. Otherwise the stored ids are used in
    // their order, and parts that are not unsigned numbers are dropped.
    if (!saved.empty()) {
        for (const QString& part : QString::fromStdString(saved).split(QLatin1Char(','))) {
            bool ok = false;
            const UINT id = part.toUInt(&ok);
            if (ok)
                buttons.push_back(id);
        }
    }
    SetToolbarButtons(saved.empty() ? ResToolbar(IDR_MAINFRAME) : buttons);
}

void CFrameToolbars::SetToolbarButtons(std::vector<UINT> buttons)
{
    // Stored before the bar is filled, because Save and the quick menu's check marks read
    // m_buttons and not the bar's actions.
    m_buttons = std::move(buttons);
    FillToolBar(*m_toolBar, m_buttons, m_customizeButton);
}

void CFrameToolbars::FillToolBar(QToolBar& bar, const std::vector<UINT>& buttons, QToolButton* customize)
{
    // The customise button stays as the bar's last item; every other item is made anew.
    QAction* customizeItem = nullptr;
    // actions() returns a copy of the list, so removing items inside the loop does not disturb the
    // iteration.
    for (QAction* action : bar.actions()) {
        // QToolBar::addWidget wraps a widget in a QWidgetAction, so the customise button is
        // recognised by that action's default widget. Removing it would also lose the menu, which
        // may be the one whose command is running now.
        if (auto* item = qobject_cast<QWidgetAction*>(action); item && item->defaultWidget() == customize) {
            customizeItem = item;
            continue;
        }
        // removeAction only detaches the action. Those parented to the bar are deleted as well,
        // but deferred, so that an action still handling its own signal is not destroyed under it.
        bar.removeAction(action);
        if (action->parent() == &bar)
            action->deleteLater();
    }
    // Only a bar's first fill gets here; addWidget hands the button over to the bar. From then on
    // the new items are inserted before this action, which keeps it last.
    if (!customizeItem)
        customizeItem = bar.addWidget(customize);
    const auto* user = qobject_cast<const CUserToolbar*>(&bar);
    for (UINT id : buttons) {
        if (id == ID_SEPARATOR) {
            bar.insertSeparator(customizeItem);
            continue;
        }
        QAction* action = CMenuBuilder::MakeAction(id, ButtonTip(id), &bar, m_onCommand);
        // Only user bars carry their own images. The command's icon is used for -1 and for an
        // index past the loaded pictures: with 3 images, index 2 is shown but index 3 falls back.
        const int image = user ? user->ImageOf(id) : -1;
        action->setIcon(image >= 0 && image < m_userImages.GetCount() ? QIcon(m_userImages.Image(image))
                                                                      : CommandIcon(id));
        action->setToolTip(ButtonTip(id));
        bar.insertAction(customizeItem, action);
    }
    // Called after all items exist, since the new actions have not yet been given their enabled
    // states.
    m_onChanged();
}

QToolButton* CFrameToolbars::MakeCustomizeButton(QToolBar& bar)
{
    auto* button = new QToolButton(&m_window);
    button->setArrowType(Qt::DownArrow);
    button->setAutoRaise(true);
    button->setToolTip(Res(IDS_TOOLBAR_CUSTOMIZE));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* quick = new QMenu(button);
    // The standard bar's menu is refilled at each opening because its check marks depend on the
    // current m_buttons. A user bar's menu holds one fixed command and is filled once.
    if (&bar == m_toolBar)
        connect(quick, &QMenu::aboutToShow, this, [this, quick] { FillToolbarQuickMenu(*quick); });
    else
        quick->addAction(CMenuBuilder::MakeAction(ID_VIEW_CUSTOMIZE, Res(IDS_TOOLBAR_CUSTOMIZE), quick,
                                                  m_onCommand));
    button->setMenu(quick);
    return button;
}

void CFrameToolbars::ResetToolbar()
{
    SetToolbarButtons(ResToolbar(IDR_MAINFRAME));
    m_toolBar->setVisible(true);
}

void CFrameToolbars::ToggleButton(UINT id)
{
    // Works on a copy, so m_buttons changes only in SetToolbarButtons, together with the bar.
    std::vector<UINT> buttons = m_buttons;
    if (auto it = std::find(buttons.begin(), buttons.end(), id); it != buttons.end())
        buttons.erase(it);
    else {
        // Back where the standard toolbar has it, when that place still exists.
        const auto& standard = ResToolbar(IDR_MAINFRAME);
        auto pos = std::find(standard.begin(), standard.end(), id);
        std::size_t at = buttons.size();
        if (pos != standard.end()) {
            // Looks for the nearest following standard button that is still on the bar and inserts
            // before it. With standard A B C D and A D on the bar, restoring B skips the absent C,
            // finds D at 1 and gives A B D. If none follows, the button goes to the end.
            for (auto next = pos + 1; next != standard.end(); ++next) {
                auto found = std::find(buttons.begin(), buttons.end(), *next);
                // Separators share one id, so a match would find the bar's first separator and not
                // the one meant; they cannot serve as a landmark.
                if (*next != ID_SEPARATOR && found != buttons.end()) {
                    at = std::size_t(found - buttons.begin());
                    break;
                }
            }
        }
        buttons.insert(buttons.begin() + std::ptrdiff_t(at), id);
    }
    SetToolbarButtons(std::move(buttons));
}

void CFrameToolbars::FillToolbarQuickMenu(QMenu& menu)
{
    // clear() deletes the actions but not the pop-up made last time, which the menu owns.
    menu.clear();
    for (QMenu* old : menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        delete old;
    QMenu* buttons = menu.addMenu(QStringLiteral("添加或删除按钮(&A)"));
    for (UINT id : ResToolbar(IDR_MAINFRAME)) {
        if (id == ID_SEPARATOR)
            continue;
        QAction* action = buttons->addAction(CommandIcon(id), ButtonTip(id));
        action->setCheckable(true);
        action->setChecked(std::find(m_buttons.begin(), m_buttons.end(), id) != m_buttons.end());
        connect(action, &QAction::triggered, this, [this, id] { ToggleButton(id); });
    }
    buttons->addSeparator();
    connect(buttons->addAction(QStringLiteral("重置工具栏(&R)")), &QAction::triggered, this,
            [this] { ResetToolbar(); });
    menu.addAction(CMenuBuilder::MakeAction(ID_VIEW_CUSTOMIZE, Res(IDS_TOOLBAR_CUSTOMIZE), &menu,
                                            m_onCommand));
}

std::vector<UINT> CFrameToolbars::CustomizableCommands()
{
    std::vector<UINT> ids;
    // A std::function, because the lambda has to call itself for nested pop-ups. The search in ids
    // keeps the first occurrence of a command that appears in several menus.
    const std::function<void(const std::vector<SMenuItem>&)> walk = [&](const auto& items) {
        for (const SMenuItem& item : items) {
            if (item.IsPopup())
                walk(item.popup);
            else if (!item.IsSeparator() && item.nID != ID_FILE_MRU_FILE1 &&
                     item.nID != ID_VIEW_TOOLBAR &&
                     std::find(ids.begin(), ids.end(), item.nID) == ids.end())
                ids.push_back(item.nID);
        }
    };
    walk(ResMenu(IDR_BriskTYPE));
    // The editor's command without key or menu item is offered here, so it can be used at all.
    ids.push_back(ID_EDIT_BM_CLEAR_NUMBERED);
    return ids;
}


CUserToolbar* CFrameToolbars::NewUserToolbar()
{
    // Checked before the dialog opens, so no name is asked for when every id in the range is in
    // use.
    if (m_userToolbars.size() >= std::size_t(CUserToolbar::kLastId - CUserToolbar::kFirstId + 1))
        return nullptr;
    const QString proposal = QStringLiteral("自定义 %1").arg(m_userToolbars.size() + 1);
    const QString name = AskToolbarName(m_app, &m_window, QStringLiteral("新建工具栏"), proposal);
    return name.isEmpty() ? nullptr : CreateUserToolbar(name);
}

CUserToolbar* CFrameToolbars::CreateUserToolbar(const QString& name)
{
    UINT id = CUserToolbar::kFirstId;
    const auto taken = [this](UINT candidate) {
        return std::any_of(m_userToolbars.begin(), m_userToolbars.end(),
                           [candidate](const CUserToolbar* bar) { return bar->Id() == candidate; });
    };
    // Takes the lowest free id, so that of a deleted bar is used again: with the first and third
    // ids taken, the new bar gets the second.
    while (id <= CUserToolbar::kLastId && taken(id))
        ++id;
    if (id > CUserToolbar::kLastId || name.trimmed().isEmpty())
        return nullptr;
    auto* bar = new CUserToolbar(id, name.trimmed(), &m_window);
    bar->setAcceptDrops(true);
    // The button must be set before FillToolBar below, which reads it back and, even with an empty
    // button list, places it on the bar.
    bar->SetCustomizeButton(MakeCustomizeButton(*bar));
    m_window.addToolBar(Qt::TopToolBarArea, bar);
    m_userToolbars.push_back(bar);
    FillToolBar(*bar, {}, bar->CustomizeButton());
    return bar;
}

void CFrameToolbars::DeleteUserToolbar(CUserToolbar& bar)
{
    const auto it = std::find(m_userToolbars.begin(), m_userToolbars.end(), &bar);
    if (it == m_userToolbars.end())
        return;
    // The pointer leaves the list before the bar goes, so UserToolbars and SaveUserToolbars cannot
    // reach a dying bar. removeToolBar only takes it out of the layout; the deferred delete frees
    // it. A bar not in the list is left alone.
    m_userToolbars.erase(it);
    m_window.removeToolBar(&bar);
    bar.deleteLater();
}

bool CFrameToolbars::RenameUserToolbar(CUserToolbar& bar)
{
    const QString name = AskToolbarName(m_app, &m_window, QStringLiteral("重命名工具栏"), bar.windowTitle());
    if (name.isEmpty())
        return false;
    // The title is the only place the name is kept; SaveUserToolbars reads it from there, and the
    // bar's id stays the same.
    bar.setWindowTitle(name);
    return true;
}

std::vector<CUserToolbar*> CFrameToolbars::UserToolbars() const { return m_userToolbars; }

std::vector<QToolBar*> CFrameToolbars::AllToolBars() const
{
    // Before Create the first entry would be null.
    std::vector<QToolBar*> bars{m_toolBar};
    bars.insert(bars.end(), m_userToolbars.begin(), m_userToolbars.end());
    return bars;
}

std::vector<UINT> CFrameToolbars::ButtonsOf(const QToolBar& bar) const
{
    if (const auto* user = qobject_cast<const CUserToolbar*>(&bar))
        return user->Buttons();
    return &bar == m_toolBar ? m_buttons : std::vector<UINT>{};
}

void CFrameToolbars::SetButtonsOf(QToolBar& bar, std::vector<UINT> buttons)
{
    if (auto* user = qobject_cast<CUserToolbar*>(&bar)) {
        user->SetButtonList(std::move(buttons));
        // The list is read back from the bar because the argument has been moved from.
        FillToolBar(*user, user->Buttons(), user->CustomizeButton());
    } else if (&bar == m_toolBar) {
        SetToolbarButtons(std::move(buttons));
    }
}

bool CFrameToolbars::MoveToolbarButton(QToolBar& from, int index, QToolBar* to, int toIndex)
{
    std::vector<UINT> source = ButtonsOf(from);
    if (index < 0 || index >= int(source.size()))
        return false;
    const UINT id = source[std::size_t(index)];
    // The image is read before the source list is changed, so it can travel with the button to
    // another user bar.
    auto* fromUser = qobject_cast<CUserToolbar*>(&from);
    const int image = fromUser ? fromUser->ImageOf(id) : -1;
    source.erase(source.begin() + index);
    if (to == &from) {
        // toIndex counts positions before the removal, so a move to the right shifts by one.
        // Moving A from 0 to 3 in A B C D leaves B C D, lowers toIndex to 2 and gives B C A D.
        if (toIndex > index)
            --toIndex;
        toIndex = std::clamp(toIndex, 0, int(source.size()));
        source.insert(source.begin() + toIndex, id);
        SetButtonsOf(from, std::move(source));
        return true;
    }
    SetButtonsOf(from, std::move(source));
    if (to) {
        std::vector<UINT> target = ButtonsOf(*to);
        // A negative position puts the button first, one beyond the end puts it last.
        toIndex = std::clamp(toIndex, 0, int(target.size()));
        target.insert(target.begin() + toIndex, id);
        // Set before the refill, because FillToolBar asks ImageOf while it makes the button.
        if (auto* toUser = qobject_cast<CUserToolbar*>(to); toUser && image >= 0)
            toUser->SetImage(id, image);
        SetButtonsOf(*to, std::move(target));
    }
    return true;
}

void CFrameToolbars::LoadUserToolbars()
{
    const QStringList ids = QString::fromStdString(m_app.GetString("UserToolbars")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& idText : ids) {
        const QString key = QStringLiteral("UserToolbar") + idText;
        const QString name = QString::fromStdString(m_app.GetString(key.toStdString()));
        // The bar gets a fresh id here; the number in the key only locates the stored entry. A
        // blank name or a full id range gives null, and that entry is skipped.
        CUserToolbar* bar = CreateUserToolbar(name);
        if (!bar)
            continue;
        std::vector<UINT> buttons;
        // "id" or "id:image" per button.
        for (const QString& part : QString::fromStdString(m_app.GetString((key + QStringLiteral("Buttons")).toStdString()))
                                       .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            // "120:3" yields command 120 with image 3, while plain "120" leaves the image unset. A
            // part whose id is not a number is skipped whole.
            const UINT id = part.section(QLatin1Char(':'), 0, 0).toUInt(&ok);
            if (!ok)
                continue;
            buttons.push_back(id);
            if (part.contains(QLatin1Char(':')))
                bar->SetImage(id, part.section(QLatin1Char(':'), 1).toInt());
        }
        SetButtonsOf(*bar, std::move(buttons));
    }
}

void CFrameToolbars::SaveUserToolbars()
{
    QStringList ids;
    for (const CUserToolbar* bar : m_userToolbars) {
        // Stored by their position, so that a deleted bar leaves no stale entry behind.
        const QString key = QStringLiteral("UserToolbar%1").arg(ids.size());
        // Appended after the key was formed, so both use the same number: the first bar is stored
        // as UserToolbar0 and UserToolbar0Buttons and listed as 0.
        ids << QString::number(ids.size());
        m_app.WriteString(key.toStdString(), bar->windowTitle().toStdString());
        QStringList buttons;
        for (UINT id : bar->Buttons()) {
            const int image = bar->ImageOf(id);
            buttons << (image >= 0 ? QStringLiteral("%1:%2").arg(id).arg(image) : QString::number(id));
        }
        m_app.WriteString((key + QStringLiteral("Buttons")).toStdString(), buttons.join(QLatin1Char(',')).toStdString());
    }
    // This list decides what is loaded. After going from three bars to two it reads "0,1", and the
    // old values under UserToolbar2 are no longer looked at.
    m_app.WriteString("UserToolbars", ids.join(QLatin1Char(',')).toStdString());
}

void CFrameToolbars::LoadUserImages()
{
    // Optional: a missing or unusable file leaves user buttons with the commands' pictures.
    if (!m_userImages.IsValid())
        m_userImages.Load(QStringLiteral("./UserImages.bmp"));
}
