/*
 * Opens an editor that suits the kind of a property, loads it from the property and writes the
 * result back through the grid, bypassing the tree's item model. The view asks for the editor, its
 * data and its place when editing starts, and calls setModelData on commit; the property is looked
 * up from the index again at these steps. Chooser editors work differently: their buttons change
 * the property at once, which leaves just typed file and folder names for the commit.
 */
#include "frame/CPropertyGridDelegate.h"

#include "frame/CPropertyGridCtrl.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>

#include <climits>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A value chosen in a dialog: its text (editable for files and folders, whose names may be
// typed) and the buttons that open the chooser.
class CChooserEditor : public QWidget {
public:
    explicit CChooserEditor(QWidget* parent) : QWidget(parent), line(new QLineEdit(this))
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(1);
        layout->addWidget(line, 1);
        line->setFrame(false);
        // The view gives the focus to the editor widget; the proxy passes it on, so typing reaches
        // the line at once.
        setFocusProxy(line);
        // Without a filled background the cell's own text would show through the gaps between line
        // and buttons.
        setAutoFillBackground(true);
    }
    QToolButton* AddButton(const QString& text, std::function<void()> onClick)
    {
        auto* button = new QToolButton(this);
        button->setText(text);
        // A click on the button leaves the keyboard focus in the line.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
        layout()->addWidget(button);
        return button;
    }
    QLineEdit* line;
};

} // namespace

CPropertyGridDelegate::CPropertyGridDelegate(CPropertyGridCtrl& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

// Returning null means that no editor opens. The kind picks the widget here, and setEditorData and
// setModelData later recognise it by its class, so a new editor class needs a branch in both.
QWidget* CPropertyGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    CGridProperty* p = m_grid.PropertyAt(index);
    if (!p || !p->IsEditable())
        return nullptr;
    switch (p->Kind()) {
    case EGridKind::Bool: {
        auto* box = new QComboBox(parent);
        // setEditorData looks these up by the property's text and setModelData hands them back as
        // text, so they must match the model's spelling.
        box->addItems({QStringLiteral("True"), QStringLiteral("False")});
        return box;
    }
    case EGridKind::Text:
        if (!p->Options().empty()) {
            auto* box = new QComboBox(parent);
            for (const std::string& option : p->Options())
                box->addItem(Q(option));
            box->setEditable(p->AllowEdit());
            return box;
        }
        return new QLineEdit(parent);
    case EGridKind::Integer: {
        auto* spin = new QSpinBox(parent);
        // long can be wider than int: where it has 64 bits, a Max of 5000000000 becomes INT_MAX,
        // the most a QSpinBox can take.
        spin->setRange(int(std::max<long>(p->Min(), INT_MIN)), int(std::min<long>(p->Max(), INT_MAX)));
        spin->setFrame(false);
        return spin;
    }
    case EGridKind::Group:
        return new QLineEdit(parent); // a value list: its items' values, separated by commas
    case EGridKind::Font:
    case EGridKind::Colour:
    case EGridKind::File:
    case EGridKind::Folder: {
        auto* editor = new CChooserEditor(parent);
        // Reads the property again after a chooser has run, so the line is right whether the
        // choice was accepted, refused or cancelled.
        const auto shown = [p, editor] { editor->line->setText(Q(p->FormatValue())); };
        CPropertyGridCtrl& grid = m_grid;
        if (p->Kind() == EGridKind::Colour) {
            // One drop-down button holds both choices, so that a narrow pane still shows them.
            editor->line->setReadOnly(true);
            // The click handler is empty because the button opens its menu on the press.
            QToolButton* button = editor->AddButton(QStringLiteral("..."), [] {});
            button->setObjectName(QStringLiteral("ColourChoices"));
            button->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(button);
            menu->addAction(QStringLiteral("Default"), button, [&grid, p, shown] {
                grid.SetPropertyValue(*p, p->AutomaticColour());
                shown();
            });
            menu->addAction(QStringLiteral("Other..."), button, [&grid, p, shown] {
                grid.ChooseColour(*p);
                shown();
            });
            button->setMenu(menu);
        } else {
            // The text of a font cannot be typed; setModelData skips read-only lines, so such text
            // is not parsed back.
            editor->line->setReadOnly(p->Kind() == EGridKind::Font);
            editor->AddButton(QStringLiteral("..."), [&grid, p, shown] {
                if (p->Kind() == EGridKind::Font)
                    grid.ChooseFont(*p);
                else if (p->Kind() == EGridKind::File)
                    grid.ChooseFile(*p);
                else
                    grid.ChooseFolder(*p);
                shown();
            });
        }
        return editor;
    }
    }
    return nullptr;
}

void CPropertyGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const CGridProperty* p = m_grid.PropertyAt(index);
    if (!p)
        return;
    const QString text = Q(p->FormatValue());
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A text typed earlier may be missing from the options; findText then gives -1 and the
        // text goes into the line of an editable box.
        const int at = box->findText(text);
        if (at >= 0)
            box->setCurrentIndex(at);
        else
            box->setEditText(text);
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->setValue(int(std::get<long>(p->Value())));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
    } else if (auto* chooser = dynamic_cast<CChooserEditor*>(editor)) {
        // Found with dynamic_cast, as CChooserEditor has no Q_OBJECT and qobject_cast cannot be
        // used on it.
        chooser->line->setText(text);
    }
}

void CPropertyGridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    CGridProperty* p = m_grid.PropertyAt(index);
    if (!p)
        return;
    // A refused value (out of range, not an option) leaves the property as it was.
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        m_grid.SetPropertyText(*p, box->currentText());
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        // Takes in digits still being typed, so that value() returns the number on display.
        spin->interpretText();
        m_grid.SetPropertyText(*p, QString::number(spin->value()));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        m_grid.SetPropertyText(*p, line->text());
    } else if (auto* chooser = dynamic_cast<CChooserEditor*>(editor)) {
        // A file or folder picked in the dialog is already stored and equals the property's text,
        // so only a typed change is written here.
        if (!chooser->line->isReadOnly() && chooser->line->text() != Q(p->FormatValue()))
            m_grid.SetPropertyText(*p, chooser->line->text());
    }
}

void CPropertyGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                 const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

QSize CPropertyGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Rows tall enough for the editors that open in them.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // With a font 16 high the row is at least 24 high.
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 8));
    return size;
}
