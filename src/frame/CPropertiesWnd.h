#pragma once

#include <QDockWidget>

// The "属性" docking pane. For now it shows its caption over an empty area.
class CPropertiesWnd : public QDockWidget {
    Q_OBJECT
public:
    explicit CPropertiesWnd(QWidget* parent = nullptr);
    ~CPropertiesWnd() override;
};
