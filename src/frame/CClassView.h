#pragma once

#include <QDockWidget>

// The "类视图" docking pane. For now it shows its caption over an empty area.
class CClassView : public QDockWidget {
    Q_OBJECT
public:
    explicit CClassView(QWidget* parent = nullptr);
    ~CClassView() override;
};
