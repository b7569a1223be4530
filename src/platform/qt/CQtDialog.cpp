/*
 * Builds a window of Qt widgets from a dialog template and carries traffic both ways between it
 * and the CDialog logic. Edits and clicks reach the logic as OnCommand calls with the control's
 * id; the logic reads and changes the widgets by the same ids, through the map that Build fills.
 * Cancelling goes to the logic first, and EndDialog is what closes the window. CQtDialogRunner
 * ties a run together: build, attach, initialise, run, detach.
 */
#include "platform/qt/CQtDialog.h"

#include "platform/CPromptService.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString FromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

CQtDialog::CQtDialog(CDialog& logic, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_logic(logic)
{
    setModal(true);
    Build();
}

CQtDialog::~CQtDialog() = default;

// The right and bottom edges are converted on their own and the size is the difference, so
// controls that touch in the template also touch in pixels. With a base width of 7, x = 1 and cx =
// 1 give left 7 / 4 = 1 and right 14 / 4 = 3, a width of 2, and a neighbour at x = 2 starts at 3.
// Converting cx alone would give 1 and leave a gap.
QRect CQtDialog::ToPixels(int x, int y, int cx, int cy) const
{
    const int bx = m_base.width(), by = m_base.height();
    const int left = x * bx / 4, top = y * by / 8;
    return QRect(left, top, (x + cx) * bx / 4 - left, (y + cy) * by / 8 - top);
}

void CQtDialog::Build()
{
    const SDialogTemplate& t = m_logic.Template();
    setWindowTitle(FromUtf8(t.caption));
    setObjectName(QStringLiteral("dialog%1").arg(t.id));
    // The template's face is a Windows one: the dialog uses the desktop's own font, and the
    // dialog units follow it, so that texts fit their controls.
    const QFontMetrics fm(font());
    // Average width of the 52 letters, rounded to the nearest pixel: dividing by 26 gives twice
    // the average, and adding 1 before halving rounds it. An advance of 390 gives 15, then 16 / 2
    // = 8 for a true average of 7.5.
    const int nAverage =
        (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    // Must be set before the first ToPixels call below, which divides these units by 4 and 8.
    m_base = QSize(std::max(nAverage, 1), std::max(fm.height(), 1));

    QWidget* pLastEdit = nullptr;
    QLabel* pPendingBuddy = nullptr;
    QButtonGroup* pGroup = nullptr;
    for (const SDialogControl& c : t.controls) {
        QWidget* w = nullptr;
        const QString text = FromUtf8(c.text);
        switch (c.kind) {
        case EDialogControl::Label: {
            auto* label = new QLabel(text, this);
            pPendingBuddy = label;  // its mnemonic moves the focus to the next control
            w = label;
            break;
        }
        case EDialogControl::Edit: {
            auto* edit = new QLineEdit(this);
            // textChanged also fires when SetText alters the text from code, so the logic can get
            // EN_CHANGE while it is still inside its own SetText call.
            connect(edit, &QLineEdit::textChanged, this,
                    [this, id = c.id] { m_logic.OnCommand(id, EN_CHANGE); });
            w = pLastEdit = edit;
            break;
        }
        case EDialogControl::CheckBox: w = new QCheckBox(text, this); break;
        case EDialogControl::RadioButton: {
            auto* radio = new QRadioButton(text, this);
            // A radio button marked as a group start opens a new exclusive group, and those after
            // it join that group until the next mark. The first radio button gets a group even
            // without the mark.
            if (c.bGroupStart || !pGroup) {
                pGroup = new QButtonGroup(this);
                pGroup->setExclusive(true);
            }
            pGroup->addButton(radio);
            w = radio;
            break;
        }
        case EDialogControl::GroupBox: {
            auto* box = new QGroupBox(text, this);
            w = box;
            break;
        }
        case EDialogControl::PushButton:
        case EDialogControl::DefPushButton: {
            auto* button = new QPushButton(text, this);
            // Inside a QDialog push buttons are auto-default, so one with the focus would take
            // Enter over from the template's default button.
            button->setAutoDefault(false);
            button->setDefault(c.kind == EDialogControl::DefPushButton);
            w = button;
            break;
        }
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            connect(button, &QAbstractButton::clicked, this,
                    [this, id = c.id] { m_logic.OnCommand(id, BN_CLICKED); });
        // A label waits here for the next control that is not a group box. When two labels follow
        // each other the second replaces the first, which then gets no buddy.
        if (pPendingBuddy && w != pPendingBuddy && c.kind != EDialogControl::GroupBox) {
            pPendingBuddy->setBuddy(w);
            pPendingBuddy = nullptr;
        }
        w->setGeometry(ToPixels(c.x, c.y, c.cx, c.cy));
        if (c.kind == EDialogControl::GroupBox)
            w->lower();  // drawn behind the buttons it frames
        // Controls with id -1 can't be looked up later. If another id occurs twice, the later
        // control takes its place in the map.
        if (c.id != -1) {
            w->setObjectName(QStringLiteral("control%1").arg(c.id));
            m_controls[c.id] = w;
        }
    }
    setFixedSize(ToPixels(0, 0, t.cx, t.cy).size());
    if (parentWidget()) {
        // The template's position counts from the top left corner of the parent's client area,
        // hence the mapping to global coordinates.
        const QRect at = ToPixels(t.x, t.y, 0, 0);
        move(parentWidget()->mapToGlobal(QPoint(0, 0)) + at.topLeft());
    }
    (void)pLastEdit;
}

QWidget* CQtDialog::Control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.data();
}

std::string CQtDialog::GetText(int id) const
{
    // Check boxes, radio buttons and push buttons all match QAbstractButton. A group box matches
    // none of the three casts, so it yields an empty string, as an unknown id does.
    QWidget* w = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text().toStdString();
    return {};
}

void CQtDialog::SetText(int id, std::string_view text)
{
    QWidget* w = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // The change notification goes out during this call, before the text is selected.
        edit->setText(FromUtf8(text));
        edit->selectAll();  // typing replaces what the dialog opened with
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(FromUtf8(text));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(FromUtf8(text));
    }
}

int CQtDialog::GetCheck(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    return button && button->isChecked() ? 1 : 0;
}

void CQtDialog::SetCheck(int id, int nCheck)
{
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    if (!button)
        return;
    if (nCheck) {
        // Qt emits clicked for user clicks but not for setChecked, so setting a check from code
        // sends no BN_CLICKED to the logic.
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: clearing the only checked one takes the
    // group's exclusivity off for a moment.
    QButtonGroup* group = button->group();
    if (group && group->exclusive() && button->isChecked()) {
        group->setExclusive(false);
        button->setChecked(false);
        group->setExclusive(true);
    } else {
        button->setChecked(false);
    }
}

void CQtDialog::Enable(int id, bool bEnable)
{
    if (QWidget* w = Control(id))
        w->setEnabled(bEnable);
}

bool CQtDialog::IsEnabled(int id) const
{
    QWidget* w = Control(id);
    return w && w->isEnabled();
}

void CQtDialog::EndDialog(int nResult)
{
    // Set before done, so that a reject arriving while the window closes goes to QDialog and does
    // not send the logic another IDCANCEL.
    m_bEnding = true;
    done(nResult);
}

void CQtDialog::reject()
{
    if (m_bEnding)
        return QDialog::reject();
    m_logic.OnCommand(IDCANCEL, BN_CLICKED);
}

int CQtDialogRunner::DoModal(CDialog& dialog)
{
    CQtDialog window(dialog, m_parent);
    // The logic needs its controls before OnInitDialog can fill them in, and must let go of them
    // before window, a local, is destroyed at the end of this function.
    dialog.AttachControls(&window);
    dialog.OnInitDialog();
    // The first edit box has the focus, its text selected, as a dialog opens on Windows.
    for (const SDialogControl& c : dialog.Template().controls)
        if (c.kind == EDialogControl::Edit) {
            // An edit box with id -1 is not found here, and the search still ends with it.
            if (QWidget* w = window.Control(c.id))
                w->setFocus();
            break;
        }
    if (m_exec)
        m_exec(window);
    else
        window.exec();
    dialog.AttachControls(nullptr);
    // The value returned by exec or m_exec is ignored; the result is the one the logic holds.
    return dialog.Result();
}
