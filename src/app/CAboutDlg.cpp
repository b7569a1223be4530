/*
 * Builds a small modal box entirely in its constructor: the child widgets are created in the
 * initialiser list, then filled, wired and laid out in the body. The dialog owns its children, so
 * Qt frees them with it. The one wired event is the click on the OK button, which ends the dialog
 * with accept. The banner is painted in code by DrawBanner at the size the constructor asks for.
 */
#include "app/CAboutDlg.h"

#include "res/icons/ResIcons.h"
#include "res/ProductInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* PlainLabel(const char* text, Qt::Alignment alignment, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // A label otherwise guesses the format, and a text that looks like HTML would be shown as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_icon(new QLabel(this)),
      m_product(PlainLabel(ProductInfo::kAboutVersionLine, Qt::AlignHCenter, this)),
      m_credit(PlainLabel(ProductInfo::kCreditLine, Qt::AlignHCenter, this)),
      m_webSite(PlainLabel(ProductInfo::kWebSiteLine, Qt::AlignLeft, this)),
      m_picture(new QLabel(this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this))
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QString::fromUtf8(ProductInfo::kAboutCaption));
    setModal(true);

    m_icon->setPixmap(AppIconPixmap(32));
    m_icon->setAlignment(Qt::AlignHCenter);
    m_picture->setPixmap(DrawBanner(122, 44));
    // The address is selectable so that it can be copied; it is not a live link.
    m_webSite->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_ok->setMinimumWidth(75);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->addWidget(m_webSite);
    layout->addSpacing(10);
    layout->addWidget(m_icon);
    layout->addWidget(m_product);
    layout->addWidget(m_credit);
    layout->addSpacing(12);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_picture, 0, Qt::AlignLeft | Qt::AlignBottom);
    // The stretch takes the spare width, which keeps the picture at the left and the button at the
    // right.
    bottom->addStretch(1);
    bottom->addWidget(m_ok, 0, Qt::AlignRight | Qt::AlignBottom);
    layout->addLayout(bottom);
    setMinimumWidth(333);
    m_ok->setFocus();
}

CAboutDlg::~CAboutDlg() = default;

// Paints from back to front: sky, hills, water, lettering, frame. Positions are fractions of the
// size, with y growing downwards, so the hill curves follow any width and height.
QPixmap CAboutDlg::DrawBanner(int width, int height)
{
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0xdd, 0xee, 0xfb));
    sky.setColorAt(1, QColor(0x9f, 0xc9, 0xe8));
    p.fillRect(pixmap.rect(), sky);
    QPainterPath hills;
    hills.moveTo(0, height * 0.75);
    hills.quadTo(width * 0.25, height * 0.35, width * 0.5, height * 0.7);
    hills.quadTo(width * 0.75, height * 0.45, width, height * 0.72);
    hills.lineTo(width, height);
    hills.lineTo(0, height);
    hills.closeSubpath();
    p.fillPath(hills, QColor(0x6b, 0x8f, 0x71));
    p.fillRect(QRectF(0, height * 0.8, width, height * 0.2), QColor(0x3e, 0x8e, 0xc2));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The floor of 6 keeps the size valid for a very low banner; a height of 44 gives 17.
    font.setPixelSize(std::max(6, height * 2 / 5));
    p.setFont(font);
    p.setPen(QColor(0x1d, 0x3f, 0x6e));
    p.drawText(QRectF(0, 0, width, height * 0.62), Qt::AlignCenter, QStringLiteral("Tarn C"));
    p.setPen(QColor(0x55, 0x66, 0x77));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel pen on whole pixels, so the frame stays sharp
    // under antialiasing.
    p.drawRect(QRectF(0.5, 0.5, width - 1.0, height - 1.0));
    return pixmap;
}
