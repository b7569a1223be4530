#pragma once

// A modal Qt dialog built from a dialog template: every control at its place in dialog
// units of the dialog's font, mnemonics working, and the controls' notifications handed to
// the dialog's toolkit-free logic.

#include "platform/CDialog.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>

class QAbstractButton;

class CQtDialog final : public QDialog, public CDialogControls {
    Q_OBJECT

public:
    CQtDialog(CDialog& logic, QWidget* parent);
    ~CQtDialog() override;

    // The widget of a control id; null for an unknown id.
    QWidget* Control(int id) const;
    // The horizontal and vertical dialog base units of this dialog's font, in pixels.
    QSize BaseUnits() const { return m_base; }
    // A rectangle in dialog units, in pixels.
    QRect ToPixels(int x, int y, int cx, int cy) const;

    // ---- CDialogControls --------------------------------------------------------------
    std::string GetText(int id) const override;
    void SetText(int id, std::string_view text) override;
    int GetCheck(int id) const override;
    void SetCheck(int id, int nCheck) override;
    void Enable(int id, bool bEnable) override;
    bool IsEnabled(int id) const override;
    void EndDialog(int nResult) override;

public slots:
    // Escape and the window's close button: the logic's Cancel decides.
    void reject() override;

private:
    void Build();

    CDialog& m_logic;
    QSize m_base;
    std::map<int, QPointer<QWidget>> m_controls;
    bool m_bEnding = false;
};

// Runs dialogs as CQtDialogs, modal to a parent window. How the dialog is run can be
// replaced (tests drive the dialog instead of waiting for a user).
class CQtDialogRunner : public CDialogRunner {
public:
    using Exec = std::function<int(QDialog&)>;
    explicit CQtDialogRunner(QWidget* parent = nullptr, Exec exec = {})
        : m_parent(parent), m_exec(std::move(exec))
    {
    }
    void SetParent(QWidget* parent) { m_parent = parent; }
    void SetExec(Exec exec) { m_exec = std::move(exec); }

    int DoModal(CDialog& dialog) override;

private:
    QPointer<QWidget> m_parent;
    Exec m_exec;
};
