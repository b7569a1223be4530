#pragma once

#include <QDialog>

class CMainFrame;
class QCheckBox;
class QComboBox;
class QListWidget;
class QToolBar;
class CUserToolbar;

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
    // The toolbar whose buttons are edited: 0 the standard one, then the user toolbars.
    QComboBox* ToolbarChoice() const { return m_toolbarChoice; }
    // User images for the selected button of a user toolbar ("默认" first).
    QComboBox* ImageChoice() const { return m_imageChoice; }
    QCheckBox* FullMenusOption() const { return m_fullMenus; }
    QCheckBox* DelayOption() const { return m_afterDelay; }

    // User toolbars: the bar list's selection names the one to rename or delete.
    void NewToolbar();
    void RenameSelectedToolbar();
    void DeleteSelectedToolbar();
    void SetSelectedButtonImage(int image);
    void ResetMenuUsage();

    // Adds the selected command after the selected button (at the end without one).
    void AddSelectedCommand();
    void AddSeparator();
    void RemoveSelectedButton();
    void MoveSelectedButton(int delta);
    void ResetAll();
    void Refill();

private:
    void ApplyBars();
    QToolBar& EditedBar() const;
    CUserToolbar* SelectedUserToolbar() const;
    void FillButtons();

    CMainFrame& m_frame;
    QListWidget* m_bars;
    QListWidget* m_commands;
    QListWidget* m_buttons;
    QComboBox* m_toolbarChoice;
    QComboBox* m_imageChoice;
    QCheckBox* m_fullMenus;
    QCheckBox* m_afterDelay;
    bool m_bFilling = false;
};
