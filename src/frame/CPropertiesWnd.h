#pragma once

#include "frame/CPaneToolBar.h"
#include "platform/CCmdTarget.h"

#include <QDockWidget>
#include <QFont>

class CPropertyGridCtrl;
class CWinAppEx;
class QComboBox;

class CPropertiesToolBar : public CPaneToolBar {
    Q_OBJECT
public:
    using CPaneToolBar::CPaneToolBar;
};

// The "属性" docking pane: a combo box with two fixed entries, toolbar 183 (expand all,
// alphabetical order, two that do nothing) and the property grid with its sample content,
// top to bottom. Nothing reads the values back; changed ones are shown bold.
class CPropertiesWnd : public QDockWidget, public CCmdTarget {
    Q_OBJECT
public:
    explicit CPropertiesWnd(CWinAppEx& app, QWidget* parent = nullptr);
    ~CPropertiesWnd() override;

    QComboBox& ObjectCombo() const { return *m_objectCombo; }
    CPropertiesToolBar& ToolBar() const { return *m_paneToolBar; }
    CPropertyGridCtrl& PropertyGrid() const { return *m_propertyGrid; }
    const QFont& GridFont() const { return m_gridFont; }

    // The combo box across the top, the toolbar under it, the grid filling the rest; nothing
    // while the main window is minimised.
    void AdjustLayout();
    // The grid and the combo box take the system's message font.
    void ApplyGridFont();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillSampleProperties();

    QWidget* m_body;
    QFont m_gridFont;
    QComboBox* m_objectCombo;
    CPropertiesToolBar* m_paneToolBar;
    CPropertyGridCtrl* m_propertyGrid;
    int m_cyCombo = 0;
};
