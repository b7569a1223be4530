#pragma once

#include <QDialog>

class CMainFrame;
class QListWidget;

// The customisation dialog (command 126), modeless: shows and hides the bars, adds and
// removes toolbar buttons, and puts everything back as it was first installed.
class CCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CCustomizeDialog(CMainFrame& frame);
    ~CCustomizeDialog() override;

    QListWidget* BarList() const { return m_bars; }
    QListWidget* CommandList() const { return m_commands; }
    QListWidget* ButtonList() const { return m_buttons; }

    // Adds the selected command after the selected button (at the end without one).
    void AddSelectedCommand();
    void AddSeparator();
    void RemoveSelectedButton();
    void MoveSelectedButton(int delta);
    void ResetAll();
    void Refill();

private:
    void ApplyBars();

    CMainFrame& m_frame;
    QListWidget* m_bars;
    QListWidget* m_commands;
    QListWidget* m_buttons;
    bool m_bFilling = false;
};
