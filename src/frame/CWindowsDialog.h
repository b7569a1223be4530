#pragma once

#include <QDialog>

class CMainFrame;
class QListWidget;
class QPushButton;

// The window list (command 131): every document window by title; the selected ones can be
// activated, saved or closed.
class CWindowsDialog : public QDialog {
    Q_OBJECT
public:
    explicit CWindowsDialog(CMainFrame& frame);
    ~CWindowsDialog() override;

    QListWidget* List() const { return m_list; }
    void Refill();
    void ActivateSelected();
    void SaveSelected();
    void CloseSelected();

private:
    CMainFrame& m_frame;
    QListWidget* m_list;
};
