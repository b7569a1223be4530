/*
 * Lists the documents with unsaved work, one row each and all selected at first, and records which
 * of the four buttons was clicked. Rows follow the order of the vector given to the constructor,
 * and Finish relies on that to turn selected rows into indices. The caller reads the answer from
 * Choice() once the dialog has closed.
 */
#include "app/CJournalRestoreDialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CJournalRestoreDialog::CJournalRestoreDialog(const std::vector<SOrphanJournal>& orphans, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("恢复未保存的工作"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Tarn C 上次没有正常结束。以下文档中有未保存的修改："), this));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("journalList"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({QStringLiteral("文档"), QStringLiteral("最后修改"), QStringLiteral("大小")});
    for (const SOrphanJournal& orphan : orphans) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, DocumentName(orphan));
        item->setToolTip(0, QString::fromUtf8(orphan.path.empty() ? orphan.title : orphan.path));
        item->setText(1, QDateTime::fromSecsSinceEpoch(orphan.nLastChangeSec).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        item->setText(2, SizeText(orphan.nTextBytes));
        item->setSelected(true);
    }
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(m_list);

    // The roles only arrange the buttons: the box's accepted and rejected signals are not
    // connected, so a click closes the dialog through Finish alone. Escape goes straight to
    // reject() and leaves Choice() at its initial value.
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* all = buttons->addButton(QStringLiteral("全部恢复"), QDialogButtonBox::AcceptRole);
    QPushButton* some = buttons->addButton(QStringLiteral("恢复所选"), QDialogButtonBox::ActionRole);
    QPushButton* discard = buttons->addButton(QStringLiteral("全部丢弃..."), QDialogButtonBox::DestructiveRole);
    QPushButton* later = buttons->addButton(QStringLiteral("以后再说"), QDialogButtonBox::RejectRole);
    all->setDefault(true);
    connect(all, &QPushButton::clicked, this, [this] { Finish(SJournalChoice::RestoreAll); });
    connect(some, &QPushButton::clicked, this, [this] { Finish(SJournalChoice::RestoreSelected); });
    connect(discard, &QPushButton::clicked, this, [this] { Finish(SJournalChoice::Discard); });
    connect(later, &QPushButton::clicked, this, [this] { Finish(SJournalChoice::Later); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this, some] { some->setEnabled(!m_list->selectedItems().isEmpty()); });
    layout->addWidget(buttons);
    resize(560, 300);
}

// Discard ends in accept() just like the two restores, so the dialog's result code does not tell
// them apart; the action does. Indices are collected whatever the action, and index i means
// orphans[i] as long as the tree stays unsorted.
void CJournalRestoreDialog::Finish(SJournalChoice::EAction action)
{
    m_choice.action = action;
    m_choice.selected.clear();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            m_choice.selected.push_back(std::size_t(i));
    action == SJournalChoice::Later ? reject() : accept();
}

QString CJournalRestoreDialog::DocumentName(const SOrphanJournal& orphan)
{
    // A document without a path goes by its title; "/home/u/main.c" gives "main.c".
    if (orphan.path.empty())
        return QString::fromUtf8(orphan.title);
    const auto slash = orphan.path.rfind('/');
    // A name that is not UTF-8 shows with placeholders; the path itself keeps its bytes.
    return QString::fromUtf8(slash == std::string::npos ? orphan.path : orphan.path.substr(slash + 1));
}

QString CJournalRestoreDialog::SizeText(std::uint64_t nBytes)
{
    // 1023 gives "1023 字节" and 1536 gives "1.5 KB"; 1048575 is still below the MB limit and rounds
    // to "1024.0 KB".
    if (nBytes < 1024)
        return QStringLiteral("%1 字节").arg(nBytes);
    if (nBytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(double(nBytes) / 1024, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(nBytes) / (1024 * 1024), 0, 'f', 1);
}
