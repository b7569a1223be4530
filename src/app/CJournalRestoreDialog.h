#pragma once

#include "app/CBriskApp.h"

#include <QDialog>

class QTreeWidget;

// The start-up question about work an earlier run left unsaved: the documents with the
// time of their last change and their size, restored all, a selection, or discarded.
class CJournalRestoreDialog : public QDialog {
public:
    CJournalRestoreDialog(const std::vector<SOrphanJournal>& orphans, QWidget* parent);
    SJournalChoice Choice() const { return m_choice; }

    static QString DocumentName(const SOrphanJournal& orphan);
    static QString SizeText(std::uint64_t nBytes);

private:
    void Finish(SJournalChoice::EAction action);

    QTreeWidget* m_list = nullptr;
    SJournalChoice m_choice;
};
