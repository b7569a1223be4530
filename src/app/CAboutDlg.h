#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box (dialog 100): caption "关于 Tarn C", the application icon, the version
// line, the credit line, the web-site line, a picture and the default OK button "确定".
// It handles nothing itself. The About command runs it modally:
//     CAboutDlg dlg(mainWindow); dlg.exec();
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    QLabel* IconLabel() const { return m_icon; }
    QLabel* ProductLine() const { return m_product; }
    QLabel* CreditLine() const { return m_credit; }
    QLabel* WebSiteLine() const { return m_webSite; }
    QLabel* Picture() const { return m_picture; }
    QPushButton* OkButton() const { return m_ok; }

    // The banner picture at the bottom left.
    static QPixmap DrawBanner(int width, int height);

private:
    QLabel* m_icon;
    QLabel* m_product;
    QLabel* m_credit;
    QLabel* m_webSite;
    QLabel* m_picture;
    QPushButton* m_ok;
};
