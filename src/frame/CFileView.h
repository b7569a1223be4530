#pragma once

#include <QDockWidget>

// The "文件视图" docking pane. For now it shows its caption over an empty area.
class CFileView : public QDockWidget {
    Q_OBJECT
public:
    explicit CFileView(QWidget* parent = nullptr);
    ~CFileView() override;
};
