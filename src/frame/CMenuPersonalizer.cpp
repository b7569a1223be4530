/*
 * Shortens menus to basic commands, commands used before and kept items, and hides the rest behind
 * an expand item. Prepare runs on each opening: it chooses short or full, has Apply set the
 * visibility, and has ArmMenu ready the delay timer and key filter. Hovering or choosing the
 * expand item, resting in the menu, or typing a hidden item's letter all lead to Expand. The set
 * of used commands and the two options are read from the application's settings at construction
 * and written back when changed.
 */
#include "frame/CMenuPersonalizer.h"

#include "frame/CMenuBuilder.h"
#include "frame/CWinAppEx.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// The first two mark actions and the third a menu; the last is the object name by which a menu's
// timer is found again.
const char* const kKeep = "tarnAlwaysShown";
const char* const kExpandItem = "tarnExpandItem";
const char* const kExpanded = "tarnExpanded";
const char* const kExpandTimer = "tarnExpandTimer";

// The menu grew under a pointer that rested on its expand item, so what lies under the
// pointer now is an item the user never aimed at: clicks there are swallowed until the
// pointer moves away or the menu closes.
class CExpandClickGuard : public QObject {
public:
    CExpandClickGuard(QMenu& menu, QPoint at) : QObject(&menu), m_at(at) { menu.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            if (!Near(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()))
                Done(watched);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (Near(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()))
                return true;
            // A click elsewhere is meant for the item it hits, so it ends the guard and passes
            // through.
            Done(watched);
            break;
        case QEvent::Hide: Done(watched); break;
        default: break;
        }
        return false;
    }

private:
    // Distance is the sum of both axes. With a drag distance of 10, a shift of 4 and 5 is still
    // near, one of 7 and 5 is not.
    bool Near(QPoint pt) const { return (pt - m_at).manhattanLength() <= QApplication::startDragDistance(); }
    void Done(QObject* menu)
    {
        menu->removeEventFilter(this);
        // Deletion is deferred because this runs inside the guard's own eventFilter.
        deleteLater();
    }

    QPoint m_at;
};

bool HasMnemonic(const QAction& action, QChar key)
{
    if (action.isSeparator() || action.property(kExpandItem).toBool())
        return false;
    const QKeySequence mnemonic = QKeySequence::mnemonic(action.text());
    // The sequence for "&Save" is Alt+S; the mask drops the Alt bit and leaves the key code, which
    // matches the upper-case letter. Callers must therefore pass the letter in upper case.
    return !mnemonic.isEmpty() && (mnemonic[0].toCombined() & 0xffff) == key.unicode();
}

// The letter of an item still waiting behind the expand item chooses it all the same: the
// user read it in the full menu last time, or in the manual, and the menu shows it now.
class CHiddenMnemonicKeys : public QObject {
public:
    CHiddenMnemonicKeys(QMenu& menu, std::function<void()> expand) : QObject(&menu), m_expand(std::move(expand))
    {
        menu.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Text of one character without Ctrl or Meta is a mnemonic candidate; other keys go on to
        // the menu untouched.
        if (key->text().size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        const QMenu& menu = *static_cast<QMenu*>(watched);
        const QAction* expand = CMenuPersonalizer::ExpandItem(menu);
        if (!expand || !expand->isVisible())
            return false;
        const QChar letter = key->text().at(0).toUpper();
        bool bHidden = false;
        // The search goes on after a hidden match, since a visible item further down takes
        // precedence.
        for (const QAction* action : menu.actions()) {
            if (!HasMnemonic(*action, letter))
                continue;
            if (action->isVisible())
                return false; // a shown item owns the letter
            bHidden = true;
        }
        // The menu handles the key itself once the item is shown.
        if (bHidden)
            m_expand();
        return false;
    }

private:
    std::function<void()> m_expand;
};

} // namespace

CMenuPersonalizer::CMenuPersonalizer(CWinAppEx& app) : m_app(app)
{
    m_bAlwaysFull = app.GetInt("MenusShowAll", 0) != 0;
    m_bAfterDelay = app.GetInt("MenusAfterDelay", 1) != 0;
    // Parts that are not numbers are dropped: "12,x,34" gives 12 and 34.
    for (const QString& part : QString::fromStdString(app.GetString("MenuUsage")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const UINT id = part.toUInt(&ok);
        if (ok)
            m_used.insert(id);
    }
}

void CMenuPersonalizer::SetBasicCommands(std::vector<UINT> ids) { m_basic = std::move(ids); }

void CMenuPersonalizer::NoteUsed(UINT id)
{
    // Basic and already recorded commands cause no write. A new one appears when its menu is next
    // prepared, as nothing is redrawn here.
    if (IsShown(id) || !m_used.insert(id).second)
        return;
    SaveUsage();
}

void CMenuPersonalizer::ResetUsage()
{
    // Basic commands are held apart and stay visible.
    m_used.clear();
    SaveUsage();
}

void CMenuPersonalizer::SaveUsage()
{
    QStringList ids;
    for (UINT id : m_used)
        ids << QString::number(id);
    // The constructor splits this same comma-separated form.
    m_app.WriteString("MenuUsage", ids.join(QLatin1Char(',')).toStdString());
}

void CMenuPersonalizer::SetAlwaysFull(bool bFull)
{
    // Takes effect at the next Prepare; a menu already open keeps its look.
    m_bAlwaysFull = bFull;
    m_app.WriteInt("MenusShowAll", bFull ? 1 : 0);
}

void CMenuPersonalizer::SetExpandsAfterDelay(bool bOn)
{
    m_bAfterDelay = bOn;
    m_app.WriteInt("MenusAfterDelay", bOn ? 1 : 0);
}

const QTimer* CMenuPersonalizer::ExpandTimer(const QMenu& menu)
{
    const auto* timer = menu.findChild<QTimer*>(QLatin1String(kExpandTimer), Qt::FindDirectChildrenOnly);
    // Null means that no wait is running, whether or not the menu has a timer.
    return timer && timer->isActive() ? timer : nullptr;
}

void CMenuPersonalizer::ArmMenu(QMenu& menu)
{
    auto* timer = menu.findChild<QTimer*>(QLatin1String(kExpandTimer), Qt::FindDirectChildrenOnly);
    // The timer doubles as the sign that this menu is already set up. Without the test, each
    // opening would add another set of connections and another key filter.
    if (!timer) {
        timer = new QTimer(&menu);
        timer->setObjectName(QLatin1String(kExpandTimer));
        timer->setSingleShot(true);
        timer->setInterval(kExpandDelayMs);
        QObject::connect(timer, &QTimer::timeout, &menu, [this, &menu] { OnExpandDelay(menu); });
        // The pointer on one of the menu's items starts the wait; leaving the menu ends it.
        QObject::connect(&menu, &QMenu::hovered, timer, [this, &menu, timer] {
            // A running wait is not restarted, so moving between items does not postpone the
            // expansion.
            if (m_bAfterDelay && !timer->isActive() && ExpandItem(menu) && ExpandItem(menu)->isVisible())
                timer->start();
        });
        QObject::connect(&menu, &QMenu::aboutToHide, timer, &QTimer::stop);
        new CHiddenMnemonicKeys(menu, [this, &menu] { Expand(menu); });
    }
    // An opening never inherits a wait begun earlier.
    timer->stop();
}

void CMenuPersonalizer::OnExpandDelay(QMenu& menu)
{
    // The menu may have closed, or the option been switched off, during the wait.
    if (menu.isVisible() && m_bAfterDelay)
        Expand(menu);
}

bool CMenuPersonalizer::IsShown(UINT id) const
{
    return std::find(m_basic.begin(), m_basic.end(), id) != m_basic.end() || m_used.count(id) != 0;
}

// Apply leaves such an action's visibility to the code that filled the menu, and HasShownItem
// counts it as shown.
void CMenuPersonalizer::Keep(QAction& action) { action.setProperty(kKeep, true); }

// Null until Apply first hides something; afterwards the item may exist but be invisible, so
// callers test both.
QAction* CMenuPersonalizer::ExpandItem(const QMenu& menu)
{
    for (QAction* action : menu.actions())
        if (action->property(kExpandItem).toBool())
            return action;
    return nullptr;
}

// Judges by the rules, not by isVisible(): a submenu's items get their visibility only when it
// opens, but its parent must decide earlier whether to show it.
bool CMenuPersonalizer::HasShownItem(const QMenu& menu) const
{
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator() || action->property(kExpandItem).toBool())
            continue;
        if (const QMenu* sub = action->menu()) {
            if (HasShownItem(*sub))
                return true;
        } else if (action->property(kKeep).toBool()) {
            return true;
        } else if (const UINT id = CMenuBuilder::CommandOf(action); id && IsShown(id)) {
            return true;
        }
    }
    return false;
}

void CMenuPersonalizer::Prepare(QMenu& menu, bool bTopLevel)
{
    // Submenus skip this reset, because their parent's Apply has already set whether they open
    // short or full.
    if (bTopLevel)
        menu.setProperty(kExpanded, false);
    Apply(menu, m_bAlwaysFull || menu.property(kExpanded).toBool());
    ArmMenu(menu);
}

void CMenuPersonalizer::Apply(QMenu& menu, bool bExpanded)
{
    bool bAnyHidden = false;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || action->property(kExpandItem).toBool())
            continue;
        bool bShow = true;
        if (QMenu* sub = action->menu()) {
            // Handed down for the submenu's own Prepare, so that opening one from a full menu
            // shows it in full.
            sub->setProperty(kExpanded, bExpanded);
            bShow = bExpanded || HasShownItem(*sub);
        } else if (action->property(kKeep).toBool()) {
            continue;
        } else if (const UINT id = CMenuBuilder::CommandOf(action)) {
            bShow = bExpanded || IsShown(id);
        }
        action->setVisible(bShow);
        bAnyHidden = bAnyHidden || !bShow;
    }
    QAction* expand = ExpandItem(menu);
    // Made on first need, then reused and only shown or hidden.
    if (!expand && bAnyHidden) {
        // Double chevron, as the expand arrow of personalised menus is commonly drawn.
        expand = new QAction(QStringLiteral("        »"), &menu);
        expand->setProperty(kExpandItem, true);
        expand->setToolTip(QStringLiteral("展开菜单"));
        QObject::connect(expand, &QAction::hovered, expand, [this, &menu] { Expand(menu); });
        QObject::connect(expand, &QAction::triggered, expand, [this, &menu] { Expand(menu); });
    }
    if (expand) {
        // Always the last item, after lists filled in when the menu opened.
        menu.removeAction(expand);
        menu.addAction(expand);
        expand->setVisible(bAnyHidden);
    }
}

void CMenuPersonalizer::Expand(QMenu& menu)
{
    // Read before Apply, which hides the expand item.
    const bool bWasShort = ExpandItem(menu) && ExpandItem(menu)->isVisible();
    menu.setProperty(kExpanded, true);
    Apply(menu, true);
    // Needed only if the pointer is over the menu that has just grown; the menu owns the guard.
    if (bWasShort && menu.isVisible() && menu.geometry().contains(QCursor::pos()))
        new CExpandClickGuard(menu, QCursor::pos());
}
