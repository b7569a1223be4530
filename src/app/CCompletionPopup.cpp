/*
 * Builds the completion rows, sizes the window to them and places it by the caret without
 * activating it. ShowEntries rebuilds the list from scratch at each call, so row numbers match the
 * indexes of the items passed last, and a click hands such a number to onChosen. The caller
 * supplies the position wanted; the popup shifts it when it would pass the right or bottom edge of
 * the screen.
 */
#include "app/CCompletionPopup.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <span>

namespace {

QString KindTag(ECompletionKind kind)
{
    switch (kind) {
    case ECompletionKind::Keyword: return QStringLiteral("关键字");
    case ECompletionKind::Snippet: return QStringLiteral("代码段");
    case ECompletionKind::Function: return QStringLiteral("函数");
    case ECompletionKind::Variable: return QStringLiteral("变量");
    case ECompletionKind::Field: return QStringLiteral("成员");
    case ECompletionKind::Type: return QStringLiteral("类型");
    case ECompletionKind::Macro: return QStringLiteral("宏");
    case ECompletionKind::Name: break;
    }
    return {};
}

} // namespace

CCompletionPopup::CCompletionPopup() : QListWidget(nullptr)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (onChosen)
            onChosen(row(item));
    });
}

void CCompletionPopup::ShowEntries(const std::vector<SCompletionItem>& items, int selected, QPoint globalTopLeft)
{
    setUpdatesEnabled(false);
    clear();
    int widest = 0;
    const QFontMetrics metrics(font());
    // Rows are made for what can be reached soon, not the whole list: this runs at every
    // key while the list is open.
    const size_t made = std::min(items.size(), std::max<size_t>(kMadeRows, size_t(selected) + kVisibleRows));
    // With 1000 items and row 35 selected, 45 rows are made; with row 0 selected, 40.
    for (const SCompletionItem& item : std::span(items).first(made)) {
        QString text = QString::fromStdString(item.label);
        // The item's own detail wins over the kind tag; a detail equal to the label is left out.
        const QString detail = item.detail.empty() ? KindTag(item.kind) : QString::fromStdString(item.detail);
        if (!detail.isEmpty() && detail != text)
            text += QStringLiteral("    ") + detail;
        auto* row = new QListWidgetItem(text, this);
        if (!item.doc.empty())
            row->setToolTip(QString::fromStdString(item.doc));
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    setCurrentRow(selected);
    setUpdatesEnabled(true);
    const int rowHeight = std::max(1, sizeHintForRow(0));
    // Counting all items works because kMadeRows is larger than kVisibleRows: every row the window
    // has room for was made.
    const int rows = std::min<int>(kVisibleRows, int(items.size()));
    QSize size(std::clamp(widest + 40, 200, 640), rows * rowHeight + 2 * frameWidth());
    QPoint at = globalTopLeft;
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->availableGeometry();
        at.setX(std::min(at.x(), area.right() - size.width()));
        // Past the bottom edge the list goes above the text line instead: y 900, height 202 and
        // row height 20 give 900 - 202 - 20 - 4 = 674.
        if (at.y() + size.height() > area.bottom())
            at.setY(std::max(area.top(), at.y() - size.height() - rowHeight - 4));
    }
    setGeometry(QRect(at, size));
    scrollToItem(item(selected));
    show();
}
