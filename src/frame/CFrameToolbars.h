#pragma once

#include "frame/CMFCToolBarImages.h"
#include "platform/CommandIds.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class CUserToolbar;
class CWinAppEx;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

// The main window's toolbars and their customisation: the standard toolbar with its
// buttons and quick-customise menu, up to ten user toolbars with their buttons and user
// images, and storing both in the workspace settings. Buttons run their commands through
// onCommand; onChanged is called whenever buttons were made anew, so that their enabled
// states can be brought up to date.
class CFrameToolbars : public QObject {
public:
    CFrameToolbars(QMainWindow& window, CWinAppEx& app, std::function<void(UINT)> onCommand,
                   std::function<void()> onChanged);
    ~CFrameToolbars() override;

    // Makes the standard toolbar and the stored user toolbars, and loads the user images.
    void Create();
    // Stores the buttons of the standard toolbar and the user toolbars.
    void Save();

    // ---- The standard toolbar -------------------------------------------------------
    QToolBar* StandardToolBar() const { return m_toolBar; }
    const std::vector<UINT>& ToolbarButtons() const { return m_buttons; }
    void SetToolbarButtons(std::vector<UINT> buttons);
    void ResetToolbar();
    // Commands the customisation offers: every command of menu 130 that has a picture or
    // a name, in menu order.
    static std::vector<UINT> CustomizableCommands();

    // ---- User toolbars (at most ten) and buttons of any toolbar ---------------------------
    // Asks for a name (through the application's dialog runner) and makes the toolbar;
    // null when cancelled, the name is empty or ten exist already.
    CUserToolbar* NewUserToolbar();
    CUserToolbar* CreateUserToolbar(const QString& name);
    void DeleteUserToolbar(CUserToolbar& bar);
    // Asks for a new name; false when cancelled or empty.
    bool RenameUserToolbar(CUserToolbar& bar);
    std::vector<CUserToolbar*> UserToolbars() const;
    // The standard toolbar, then the user toolbars.
    std::vector<QToolBar*> AllToolBars() const;
    std::vector<UINT> ButtonsOf(const QToolBar& bar) const;
    void SetButtonsOf(QToolBar& bar, std::vector<UINT> buttons);
    // Quick customisation: moves button `index` of `from` to position `toIndex` of `to`;
    // without a target the button is removed. False when there is no such button.
    bool MoveToolbarButton(QToolBar& from, int index, QToolBar* to, int toIndex);
    const CMFCToolBarImages& UserImages() const { return m_userImages; }

private:
    void BuildStandardToolBar();
    void FillToolbarQuickMenu(QMenu& menu);
    QToolButton* MakeCustomizeButton(QToolBar& bar);
    void FillToolBar(QToolBar& bar, const std::vector<UINT>& buttons, QToolButton* customize);
    void ToggleButton(UINT id);
    void LoadUserToolbars();
    void SaveUserToolbars();
    void LoadUserImages();

    QMainWindow& m_window;
    CWinAppEx& m_app;
    std::function<void(UINT)> m_onCommand;
    std::function<void()> m_onChanged;
    QToolBar* m_toolBar = nullptr;
    QToolButton* m_customizeButton = nullptr;
    std::vector<UINT> m_buttons;
    std::vector<CUserToolbar*> m_userToolbars;
    CMFCToolBarImages m_userImages;
};
