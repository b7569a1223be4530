#pragma once

#include "platform/CommandIds.h"

#include <QToolBar>

#include <map>
#include <vector>

class QToolButton;

// A toolbar the user made in the customisation dialog: its bar id (59432 to 59441), its
// buttons and, per command, the user image chosen for the button.
class CUserToolbar : public QToolBar {
    Q_OBJECT
public:
    static constexpr UINT kFirstId = 59432;
    static constexpr UINT kLastId = 59441;

    CUserToolbar(UINT id, const QString& name, QWidget* parent);

    UINT Id() const { return m_id; }
    const std::vector<UINT>& Buttons() const { return m_buttons; }
    void SetButtonList(std::vector<UINT> buttons) { m_buttons = std::move(buttons); }
    // The user image cell of a command's button; -1 for the command's own picture.
    int ImageOf(UINT id) const;
    void SetImage(UINT id, int image);
    const std::map<UINT, int>& Images() const { return m_images; }

    QToolButton* CustomizeButton() const { return m_customizeButton; }
    void SetCustomizeButton(QToolButton* button) { m_customizeButton = button; }

private:
    UINT m_id;
    std::vector<UINT> m_buttons;
    std::map<UINT, int> m_images;
    QToolButton* m_customizeButton = nullptr;
};
