#include "frame/CPropertiesWnd.h"

#include "res/icons/ResIcons.h"
#include "res/ResourceIds.h"
#include "res/ResStrings.h"

#include <QWidget>

CPropertiesWnd::CPropertiesWnd(QWidget* parent)
    : QDockWidget(QString::fromUtf8(ResString(IDS_PROPERTIES_WND).data(), qsizetype(ResString(IDS_PROPERTIES_WND).size())),
                  parent)
{
    setObjectName(QStringLiteral("PropertiesPane"));
    setWindowIcon(PaneIcon(IDI_PROPERTIES_WND_HC));
    auto* body = new QWidget(this);
    body->setBackgroundRole(QPalette::Base);
    body->setAutoFillBackground(true);
    setWidget(body);
}

CPropertiesWnd::~CPropertiesWnd() = default;
