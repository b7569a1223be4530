/*
 * Turns an Alt+left press on a toolbar button into a drag and the drag's end into a move or a
 * removal. The press handler packs the button's index and its bar into the mime data and blocks in
 * the drag; enter, move and drop events come back through HandleEvent meanwhile. A drop queues the
 * move to its target, and a drag that nobody took queues a move to no bar. The bars themselves
 * change later, in MoveToolbarButton.
 */
#include "frame/CQuickCustomize.h"

#include "frame/CMainFrame.h"

#include <QAction>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

namespace {

const QString kMime = QStringLiteral("application/x-tarnc-toolbar-button");

// The button position a drop at `pos` (in bar coordinates) lands on.
int DropIndex(const QToolBar& bar, const QPoint& pos, int buttonCount)
{
    // A button's middle is the border: with two buttons at x 0..23 and 24..47, x = 30 lies left of
    // the second centre, 35, and gives 1, while x = 40 gives 2, the end. Actions past buttonCount
    // are left out, so a drop on them also means the end.
    const QList<QAction*> actions = bar.actions();
    for (int i = 0; i < buttonCount && i < actions.size(); ++i) {
        const QRect r = bar.actionGeometry(actions[i]);
        const bool horizontal = bar.orientation() == Qt::Horizontal;
        if (horizontal ? pos.x() < r.center().x() : pos.y() < r.center().y())
            return i;
    }
    return buttonCount;
}

// The bars are rebuilt once the drag's events are over: the pressed button must not go
// while its own event is still being delivered.
void Later(CMainFrame& frame, QToolBar* from, int index, QToolBar* to, int toIndex)
{
    // The bars may be destroyed before the queued call runs, hence the QPointers. bToBar remembers
    // whether a target was asked for; without it, a target that has gone would look like the null
    // that asks for removal.
    QMetaObject::invokeMethod(
        &frame,
        [&frame, from = QPointer<QToolBar>(from), index, to = QPointer<QToolBar>(to), toIndex, bToBar = to != nullptr] {
            if (from && (!bToBar || to))
                frame.Toolbars().MoveToolbarButton(*from, index, to.data(), toIndex);
        },
        Qt::QueuedConnection);
}

} // namespace

QToolBar* CQuickCustomize::BarOf(QObject* watched) const
{
    // The event may arrive at a child of the bar, such as the button's widget, so the search
    // climbs the parents. It ends at the first toolbar, which counts only if the frame's toolbars
    // list it.
    for (QObject* o = watched; o; o = o->parent()) {
        auto* bar = qobject_cast<QToolBar*>(o);
        if (bar) {
            const auto bars = m_frame.Toolbars().AllToolBars();
            return std::find(bars.begin(), bars.end(), bar) != bars.end() ? bar : nullptr;
        }
    }
    return nullptr;
}

bool CQuickCustomize::HandleEvent(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::AltModifier))
            return false;
        QToolBar* bar = BarOf(watched);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!bar || !widget)
            return false;
        const QPoint pos = widget->mapTo(bar, mouse->position().toPoint());
        QAction* action = bar->actionAt(pos);
        const int index = int(bar->actions().indexOf(action));
        // The bar may carry actions after its customizable buttons; these can't be dragged.
        if (!action || index < 0 || index >= int(m_frame.Toolbars().ButtonsOf(*bar).size()))
            return false;
        auto data = std::make_unique<QMimeData>();
        data->setData(kMime, QByteArray::number(index));
        data->setProperty("sourceBar", QVariant::fromValue(static_cast<QObject*>(bar)));
        QDrag drag(bar);
        drag.setMimeData(data.release());
        drag.setPixmap(bar->widgetForAction(action)->grab());
        // Blocks until the drag is over, so a drop on a bar has queued its move by then.
        // IgnoreAction means no target accepted it.
        if (drag.exec(Qt::MoveAction) == Qt::IgnoreAction)
            Later(m_frame, bar, index, nullptr, 0);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasFormat(kMime) || !BarOf(watched))
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QToolBar* bar = BarOf(watched);
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* from = qobject_cast<QToolBar*>(drop->mimeData()->property("sourceBar").value<QObject*>());
        if (!drop->mimeData()->hasFormat(kMime) || !bar || !widget || !from)
            return false;
        const int index = drop->mimeData()->data(kMime).toInt();
        const QPoint pos = widget->mapTo(bar, drop->position().toPoint());
        drop->acceptProposedAction();
        // The target index is counted while the dragged button is still in its old place, also
        // when both bars are the same.
        Later(m_frame, from, index, bar, DropIndex(*bar, pos, int(m_frame.Toolbars().ButtonsOf(*bar).size())));
        return true;
    }
    default:
        return false;
    }
}
