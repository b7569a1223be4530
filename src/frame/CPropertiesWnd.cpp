/*
 * Assembles a dock pane from a combo box, a toolbar and a property grid, placed by hand inside a
 * plain body widget, and answers the toolbar's commands itself as their CCmdTarget. Its event
 * filter does the upkeep: a resize of the body lays the three children out again, and a change of
 * the application font renews the fonts, the combo box height and then the layout.
 */
#include "frame/CPropertiesWnd.h"

#include "frame/CMenuBuilder.h"
#include "frame/CPropertyGridCtrl.h"
#include "frame/CWinAppEx.h"
#include "panes/SampleProperties.h"
#include "res/ResStrings.h"
#include "res/ResourceIds.h"
#include "res/icons/ResIcons.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>

CPropertiesWnd::CPropertiesWnd(CWinAppEx& app, QWidget* parent)
    : QDockWidget(CMenuBuilder::ToQString(ResString(IDS_PROPERTIES_WND)), parent), m_body(new QWidget(this)),
      m_objectCombo(new QComboBox(m_body)), m_paneToolBar(new CPropertiesToolBar(*this, m_body)),
      m_propertyGrid(new CPropertyGridCtrl(m_body))
{
    setObjectName(QStringLiteral("PropertiesPane"));
    setWindowIcon(PaneIcon(IDI_PROPERTIES_WND_HC));
    m_objectCombo->setObjectName(QStringLiteral("ObjectCombo"));
    m_paneToolBar->setObjectName(QStringLiteral("PropertiesToolBar"));
    m_propertyGrid->setObjectName(QStringLiteral("PropertyGrid"));
    // The grid's choosers run through the application object. The lambda holds a reference to it,
    // so app must outlive the use of the grid.
    m_propertyGrid->SetDialogRunner([&app](QDialog& dialog) { return app.RunModalDialog(dialog); });

    m_objectCombo->addItems({QStringLiteral("Application"), QStringLiteral("Properties Window")});
    m_objectCombo->model()->sort(0);
    m_objectCombo->setCurrentIndex(0);
    m_cyCombo = m_objectCombo->sizeHint().height();

    // Reaches AdjustLayout by way of ApplyGridFont, so the body, combo box, toolbar and grid must
    // all exist before this call.
    FillSampleProperties();

    OnCommandId(ID_EXPAND_ALL, [this] { m_propertyGrid->ExpandAll(); });
    OnCommandId(ID_SORTPROPERTIES, [this] { m_propertyGrid->SetAlphabeticMode(!m_propertyGrid->IsAlphabeticMode()); });
    OnUpdateId(ID_SORTPROPERTIES, [this](CCmdUI& ui) { ui.SetCheck(m_propertyGrid->IsAlphabeticMode() ? 1 : 0); });
    OnCommandRange(ID_PROPERTIES1, ID_PROPERTIES2, [](UINT) {});
    // Stays after the handlers above, since LoadToolBar ends by asking this object for the state
    // of its buttons.
    m_paneToolBar->LoadToolBar(app.m_bHighColourIcons ? IDB_PROPERTIES_HC : IDR_PROPERTIES);

    m_body->setFocusProxy(m_propertyGrid);
    m_body->setMinimumSize(40, m_cyCombo + m_paneToolBar->sizeHint().height() + 30);
    m_body->installEventFilter(this);
    // A font change of the desktop (or of message boxes alone) reaches the application.
    qApp->installEventFilter(this);
    setWidget(m_body);
    AdjustLayout();
}

CPropertiesWnd::~CPropertiesWnd() = default;

void CPropertiesWnd::FillSampleProperties()
{
    ApplyGridFont();
    m_propertyGrid->EnableHeaderCtrl(false);
    m_propertyGrid->EnableDescriptionArea(true);
    m_propertyGrid->SetVSDotNetLook(true);
    m_propertyGrid->MarkModifiedProperties(true);

    const QFont gui = QApplication::font();
    const QColor face = QApplication::palette().color(QPalette::Button);
    SSampleSystem system;
    // pointSize is -1 for a font sized in pixels; the sample font then gets size 1.
    system.defaultGuiFont = {gui.family().toStdString(), std::max(1, gui.pointSize()), gui.weight(), gui.italic()};
    system.buttonFace = MakeGridColour(face.red(), face.green(), face.blue());
    // A folder every user has: the home folder stands where Windows would start at "c:\".
    system.startFolder = QDir::homePath().toStdString();
    ::FillSampleProperties(m_propertyGrid->Model(), system);
    // The model was filled directly, which creates no rows; Refresh builds them from it.
    m_propertyGrid->Refresh();
}

// Takes size, weight and slant from the message box font but keeps the family of the application
// font.
void CPropertiesWnd::ApplyGridFont()
{
    const QFont message = QApplication::font("QMessageBox");
    m_gridFont = QApplication::font();
    // A message font sized in pixels reports -1 here, and the application font's own size stays.
    m_gridFont.setPointSizeF(message.pointSizeF() > 0 ? message.pointSizeF() : m_gridFont.pointSizeF());
    m_gridFont.setWeight(message.weight());
    m_gridFont.setItalic(message.italic());
    m_propertyGrid->SetGridFont(m_gridFont);
    m_objectCombo->setFont(m_gridFont);
    // A larger font needs a taller combo box; the layout follows it.
    m_cyCombo = m_objectCombo->sizeHint().height();
    AdjustLayout();
}

void CPropertiesWnd::AdjustLayout()
{
    const QWidget* main = window();
    if (main && main->isMinimized())
        return;
    const QRect client = m_body->rect();
    const int h = m_paneToolBar->sizeHint().height();
    m_objectCombo->setGeometry(client.left(), client.top(), client.width(), m_cyCombo);
    m_paneToolBar->setGeometry(client.left(), client.top() + m_cyCombo, client.width(), h);
    // In a body 300 high, with m_cyCombo 24 and h 26, the grid starts 50 below the top and is 250
    // high. A body lower than the two bars gives height 0 instead of a negative one.
    m_propertyGrid->setGeometry(client.left(), client.top() + m_cyCombo + h, client.width(),
                                std::max(0, client.height() - m_cyCombo - h));
}

bool CPropertiesWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        AdjustLayout();
    else if (watched == qApp && event->type() == QEvent::ApplicationFontChange)
        ApplyGridFont();
    // Both events are only observed and go on to the base class, so their normal handling still
    // takes place.
    return QDockWidget::eventFilter(watched, event);
}
