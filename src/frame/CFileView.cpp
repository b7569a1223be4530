#include "frame/CFileView.h"

#include "res/icons/ResIcons.h"
#include "res/ResourceIds.h"
#include "res/ResStrings.h"

#include <QWidget>

CFileView::CFileView(QWidget* parent)
    : QDockWidget(QString::fromUtf8(ResString(IDS_FILE_VIEW).data(), qsizetype(ResString(IDS_FILE_VIEW).size())),
                  parent)
{
    setObjectName(QStringLiteral("FileView"));
    setWindowIcon(PaneIcon(IDI_FILE_VIEW_HC));
    auto* body = new QWidget(this);
    body->setBackgroundRole(QPalette::Base);
    body->setAutoFillBackground(true);
    setWidget(body);
}

CFileView::~CFileView() = default;
