#pragma once

#include "platform/CCommandRouter.h"
#include "platform/CCmdTarget.h"
#include "frame/CFrameToolbars.h"
#include "frame/CMenuPersonalizer.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class CCallStackPane;
class CClassView;
class CFileView;
class CMDIChildWndEx;
class COutputWnd;
class CPropertiesWnd;
class CTestsPane;
class CVariablesPane;
class CWatchPane;
class CQuickCustomize;
class CWinAppEx;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMimeData;
class QMouseEvent;
class QToolButton;

// The main window: menu bar (menu 128 without a document, 130 with one), the standard
// toolbar, the status bar, the tabbed document area and the four docking panes. It routes
// every command (focused view, its document, its frame, this frame, the application),
// keeps menus and toolbar up to date, translates the keys of table 128 and carries the
// application looks.
class CMainFrame : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    // Reads the stored look ("ApplicationLook", 210 when none) into the application.
    explicit CMainFrame(CWinAppEx& app);
    ~CMainFrame() override;

    // Builds bars, panes and menus, applies the look and restores the saved layout.
    bool LoadFrame();

    // ---- Commands -------------------------------------------------------------------
    CCommandRouter MakeRouter() const;
    // Runs a command through the routing order; false when no target knows it.
    bool OnCmdMsg(UINT id);
    void UpdateCmdUI(CCmdUI& ui) const;
    // Table 128: true when the key was bound and its command ran.
    bool TranslateAccelerator(unsigned vk, unsigned mods);

    // ---- Documents ------------------------------------------------------------------
    QMdiArea* MdiArea() const { return m_mdiArea; }
    void AddChildFrame(CMDIChildWndEx* frame);
    CMDIChildWndEx* ActiveChild() const;
    std::vector<CMDIChildWndEx*> ChildFrames() const;
    void ActivateChild(CMDIChildWndEx* frame);
    // Retitles the window ("Brisk1 - Tarn C") and switches between menus 128 and 130.
    void OnChildrenChanged();
    // Told after every change of the document windows or of which one is active.
    std::function<void()> onChildrenChanged;

    // ---- Bars and panes -------------------------------------------------------------
    QLabel* MessagePane() const { return m_messagePane; }
    // Shows text in the message pane; an empty text brings back the idle message.
    void SetMessageText(const QString& text);
    QLabel* IndicatorPane(int index) const { return m_indicators[index]; }
    // The active view's indicators: 0 caret position, 1 line endings, 2 overwrite.
    QLabel* ViewIndicatorPane(int index) const { return m_viewIndicators[index]; }
    // The active document's encoding; a click offers its menu (IDR_POPUP_ENCODING).
    QToolButton* EncodingPane() const { return m_encodingPane; }
    COutputWnd& OutputPane() const;
    CFileView& FileView() const;
    CClassView& ClassView() const;
    CPropertiesWnd& PropertiesPane() const;
    CTestsPane& TestsPane() const;
    // The debugger's panes, hidden until a debug session starts.
    CVariablesPane& VariablesPane() const;
    CWatchPane& WatchPane() const;
    CCallStackPane& CallStackPane() const;
    void ShowDebugPanes();
    // The menus of the menu bar now, left to right.
    std::vector<QMenu*> MenuBarMenus() const;
    // Brings a menu's items up to date as if it were about to open.
    void UpdateMenu(QMenu& menu);
    // Brings toolbar buttons and status indicators up to date now; ScheduleIdleUpdate does
    // it once the event queue is empty.
    void IdleUpdate();
    void ScheduleIdleUpdate();

    // ---- Looks ----------------------------------------------------------------------
    void ApplyLook(UINT id);
    void UpdateLookCommand(CCmdUI& ui) const;

    // ---- Toolbars ---------------------------------------------------------------------
    CFrameToolbars& Toolbars() { return m_toolbars; }
    const CFrameToolbars& Toolbars() const { return m_toolbars; }
    CMenuPersonalizer& Personalizer() { return m_personalizer; }

    // ---- Document area ----------------------------------------------------------------
    // The button at the right of the document tabs that lists the open documents.
    QToolButton* DocumentMenuButton() const { return m_documentMenuButton; }
    void FillDocumentMenu(QMenu& menu);
    // The docking area's context menu: toolbars and panes, then the customise item.
    QMenu* createPopupMenu() override;

    void ShowWindowsDialog();
    void ShowCustomizeDialog();
    // Focus to the next (previous) pane: the document, then the visible docking panes.
    void CyclePane(bool bForward);

    void SaveWorkspace();
    // Opens the local files among dropped data, one document each.
    void DropFiles(const QMimeData& data);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A docking pane: the command that shows or hides it, its caption in the bars menu, and
    // where the frame keeps it.
    struct SPane {
        UINT command;
        UINT caption;
        QDockWidget* CMainFrame::*dock;
    };
    static std::span<const SPane> Panes();
    static constexpr int kOutputPaneRows = 8;

    void BuildMenus();
    void BuildStatusBar();
    void CreateDockingPanes();
    void CreateTestsPane();
    void RestoreWorkspace();
    void RegisterCommands();
    void OnMenuAboutToShow(QMenu& menu);
    bool IsMenuBarMenu(const QMenu& menu) const;
    // True when the click was a double click on the open menu's title, which expands it.
    bool OnMenuTitleClick(QMenu& menu, const QMouseEvent& event);
    // Gives the keys back from the menu bar to the window they came from.
    void LeaveMenuBar();
    // Opens the menu bar's first menu, as F10 does.
    void ActivateMenuBar();
    void FillRecentFiles(QMenu& menu, QAction& placeholder);
    void FillBarsMenu(QMenu& menu);
    void FillWindowList(QMenu& menu);
    void PlaceDocumentMenuButton();
    void UpdateTabCloseButtons();
    void KeepTabbedLayout();
    void UpdateTabTexts();
    QDockWidget* PaneById(UINT id) const;
    void ShowMenus(const std::vector<QMenu*>& menus);
    QString IndicatorText(int index) const;
    void UpdateViewIndicators();

    CWinAppEx& m_app;
    QMdiArea* m_mdiArea = nullptr;
    QLabel* m_messagePane = nullptr;
    QLabel* m_indicators[3] = {};
    QLabel* m_viewIndicators[3] = {};
    QToolButton* m_encodingPane = nullptr;
    QDockWidget* m_fileView = nullptr;       // a CFileView
    QDockWidget* m_classView = nullptr;      // a CClassView
    QDockWidget* m_outputPane = nullptr;     // a COutputWnd
    QDockWidget* m_propertiesPane = nullptr; // a CPropertiesWnd
    QDockWidget* m_testsPane = nullptr;      // a CTestsPane
    QDockWidget* m_variablesPane = nullptr;  // a CVariablesPane
    QDockWidget* m_watchPane = nullptr;      // a CWatchPane
    QDockWidget* m_callStackPane = nullptr;  // a CCallStackPane
    std::vector<QMenu*> m_mainMenus;     // menu 128
    std::vector<QMenu*> m_documentMenus; // menu 130
    bool m_bDocumentMenus = false;
    CFrameToolbars m_toolbars;
    CMenuPersonalizer m_personalizer;
    std::unique_ptr<CQuickCustomize> m_quickCustomize;
    QToolButton* m_documentMenuButton = nullptr;
    QTimer m_idleTimer;
    QPointer<QDialog> m_customizeDialog;
    QPointer<QMdiSubWindow> m_lastActive;
    QPointer<QWidget> m_focusBeforeMenu;
    QPointer<QMenu> m_openedMenu; // the menu-bar menu opened last, and when
    QElapsedTimer m_menuOpened;
};
