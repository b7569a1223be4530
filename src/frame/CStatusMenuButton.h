#pragma once

#include <QToolButton>

// A status-bar pane that opens a menu (the encoding pane): its text is laid out left of the
// drop-down arrow, which the style otherwise draws over the text's last letter.
class CStatusMenuButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the text is drawn, and where the style draws the arrow.
    QRect TextRect() const;
    QRect ArrowRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int ArrowWidth() const;
};
