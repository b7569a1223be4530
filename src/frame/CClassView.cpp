#include "frame/CClassView.h"

#include "res/icons/ResIcons.h"
#include "res/ResourceIds.h"
#include "res/ResStrings.h"

#include <QWidget>

CClassView::CClassView(QWidget* parent)
    : QDockWidget(QString::fromUtf8(ResString(IDS_CLASS_VIEW).data(), qsizetype(ResString(IDS_CLASS_VIEW).size())),
                  parent)
{
    setObjectName(QStringLiteral("ClassView"));
    setWindowIcon(PaneIcon(IDI_CLASS_VIEW_HC));
    auto* body = new QWidget(this);
    body->setBackgroundRole(QPalette::Base);
    body->setAutoFillBackground(true);
    setWidget(body);
}

CClassView::~CClassView() = default;
