#include "frame/CUserToolbar.h"

CUserToolbar::CUserToolbar(UINT id, const QString& name, QWidget* parent) : QToolBar(name, parent), m_id(id)
{
    // The name restores the bar's place with the rest of the saved layout.
    setObjectName(QStringLiteral("UserToolbar%1").arg(id));
    setIconSize(QSize(16, 16));
}

int CUserToolbar::ImageOf(UINT id) const
{
    const auto it = m_images.find(id);
    return it == m_images.end() ? -1 : it->second;
}

void CUserToolbar::SetImage(UINT id, int image)
{
    if (image < 0)
        m_images.erase(id);
    else
        m_images[id] = image;
}
