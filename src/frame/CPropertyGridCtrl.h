#pragma once

#include "panes/CPropertyGridModel.h"

#include <QWidget>

#include <functional>

class QDialog;
class QLabel;
class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;

// A property grid: names on the left, values on the right, groups that fold, a
// description area under the list. The content and its rules live in a
// CPropertyGridModel; this widget shows it and lets the user edit values in place: a
// choice for booleans and option lists, a spin box for numbers, a line for text, and the
// font, colour, file and folder choosers.
class CPropertyGridCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CPropertyGridCtrl(QWidget* parent = nullptr);
    ~CPropertyGridCtrl() override;

    CPropertyGridModel& Model() { return m_model; }
    // Shows the model's content again (after it was filled, or its mode changed).
    void Refresh();

    void EnableHeaderCtrl(bool bEnable);
    void EnableDescriptionArea(bool bEnable);
    // The flat look: group rows shaded across the whole width.
    void SetVSDotNetLook(bool bSet);
    void MarkModifiedProperties(bool bMark);
    void SetAlphabeticMode(bool bSet);
    bool IsAlphabeticMode() const { return m_model.IsAlphabeticMode(); }
    void ExpandAll(bool bExpand = true);
    // The font of the list and the description; group names and changed values are bold.
    void SetGridFont(const QFont& font);

    QTreeWidget& List() const { return *m_list; }
    QLabel& DescriptionArea() const { return *m_description; }
    QTreeWidgetItem* ItemOf(const CGridProperty& property) const;
    CGridProperty* PropertyOf(const QTreeWidgetItem* item) const;
    CGridProperty* PropertyAt(const QModelIndex& index) const;

    // Edits as the editors make them; false when the value was refused (it stays).
    bool SetPropertyText(CGridProperty& property, const QString& text);
    bool SetPropertyValue(CGridProperty& property, const GridValue& value);
    // The choosers; a cancelled chooser leaves the value as it was.
    void ChooseFont(CGridProperty& property);
    void ChooseColour(CGridProperty& property);
    void ChooseFile(CGridProperty& property);
    void ChooseFolder(CGridProperty& property);

    // How the choosers are run; by default modally. Tests answer instead.
    using DialogRunner = std::function<int(QDialog&)>;
    void SetDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

private:
    void AddItem(QTreeWidgetItem* parent, CGridProperty& property, bool bWithSubItems);
    void ShowItem(QTreeWidgetItem& item);
    void ShowAllValues();
    void ShowDescription();
    void StartEdit(QTreeWidgetItem* item);
    void FitNameColumn();

    CPropertyGridModel m_model;
    QTreeWidget* m_list;
    QLabel* m_description;
    bool m_bDotNetLook = false;
    DialogRunner m_runDialog;
};
