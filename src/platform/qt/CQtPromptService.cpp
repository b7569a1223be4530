/*
 * Asks the user through Qt message boxes and file dialogs and turns the answers into plain ids and
 * path strings. MessageBox builds a box with CreateMessageBox, runs it, and has AnswerOf read the
 * id attached to the clicked button. The three file choosers share FitFileDialog for their layout
 * and Chosen for converting the picked path. A cancelled file dialog gives no value, or an empty
 * list where several files may be picked.
 */
#include "platform/qt/CQtPromptService.h"
#include "platform/qt/NativePath.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <QGuiApplication>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <vector>

namespace {

QString FromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Looks at the icon bits of type and masks off the button bits, so MB_YESNO | MB_ICONQUESTION
// gives Question. A type without an icon gives NoIcon.
QMessageBox::Icon IconFor(unsigned type)
{
    switch (type & 0xF0) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Ties a Qt button to its UTF-8 label and to the id that MessageBox returns when it is clicked.
struct ButtonSpec {
    QMessageBox::StandardButton button;
    const char* text;
    int id;
};

// The buttons of each style, first one the default, with the texts users of the Chinese
// platform know.
std::vector<ButtonSpec> ButtonsFor(unsigned type)
{
    const ButtonSpec ok{QMessageBox::Ok, "确定", IDOK};
    const ButtonSpec cancel{QMessageBox::Cancel, "取消", IDCANCEL};
    const ButtonSpec yes{QMessageBox::Yes, "是(&Y)", IDYES};
    const ButtonSpec no{QMessageBox::No, "否(&N)", IDNO};
    // A style not listed here gets a lone OK, so the list is never empty and CreateMessageBox can
    // take its front without a check.
    switch (type & 0xF) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    default: return {ok};
    }
}

constexpr const char* kAnswerProperty = "tarnAnswer";

// An empty path counts as no choice, so callers get nullopt rather than an empty string.
std::optional<std::string> Chosen(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return nativepath::FromQt(path);
}

} // namespace

std::unique_ptr<QMessageBox> CQtPromptService::CreateMessageBox(std::string_view text,
                                                                std::string_view caption,
                                                                unsigned type, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(caption.empty() ? QStringLiteral("Brisk") : FromUtf8(caption));
    // Paths and compiler text may look like markup; show them as they are.
    box->setTextFormat(Qt::PlainText);
    box->setText(FromUtf8(text));
    box->setIcon(IconFor(type));

    const std::vector<ButtonSpec> specs = ButtonsFor(type);
    for (const ButtonSpec& spec : specs) {
        QPushButton* button = box->addButton(spec.button);
        // Replaces the label that Qt itself gives a standard button.
        button->setText(QString::fromUtf8(spec.text));
        // The id travels with the button, so AnswerOf needs no second table from Qt buttons to
        // ids.
        button->setProperty(kAnswerProperty, spec.id);
    }
    box->setDefaultButton(specs.front().button);
    // Esc answers Cancel where there is one, and OK in a box that has only OK; a Yes/No
    // question must be answered.
    const unsigned buttons = type & 0xF;
    if (buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL)
        box->setEscapeButton(QMessageBox::Cancel);
    else if (buttons != MB_YESNO)
        box->setEscapeButton(QMessageBox::Ok);
    return box;
}

int CQtPromptService::AnswerOf(const QMessageBox& box, unsigned type)
{
    if (const QAbstractButton* clicked = box.clickedButton()) {
        bool ok = false;
        // On a button without the property the conversion fails and leaves ok false, and the
        // fallback below answers instead.
        const int id = clicked->property(kAnswerProperty).toInt(&ok);
        if (ok)
            return id;
    }
    // With no id to read, the style decides: No for a Yes/No box, OK for a plain OK box, otherwise
    // Cancel. The type must therefore be the one the box was created with.
    return (type & 0xF) == MB_YESNO ? IDNO : (type & 0xF) == MB_OK ? IDOK : IDCANCEL;
}

int CQtPromptService::MessageBox(std::string_view text, std::string_view caption, unsigned type)
{
    // Over a modal dialog that asks (Find, Replace), the box belongs to that dialog.
    QWidget* parent = QApplication::activeModalWidget();
    const std::unique_ptr<QMessageBox> box =
        CreateMessageBox(text, caption, type, parent ? parent : m_parent.data());
    box->exec();
    // The answer is read from the box's own buttons, so this has to happen while the box still
    // exists; the result of exec is not used.
    return AnswerOf(*box, type);
}

// Finds the first pattern in the filter that is a single plain extension in parentheses: "Text
// (*.txt);;All (*.*)" gives "txt". "(*.*)" and "(*.c *.h)" do not match, and a filter with nothing
// else gives an empty suffix.
QString CQtPromptService::DefaultSuffix(std::string_view filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9_]+)\\)"));
    const QRegularExpressionMatch match = pattern.match(FromUtf8(filter));
    return match.hasMatch() ? match.captured(1) : QString();
}

void CQtPromptService::FitFileDialog(QFileDialog& dialog)
{
    dialog.setViewMode(QFileDialog::Detail);
    QSize size(900, 560);
    const QScreen* screen = dialog.parentWidget() ? dialog.parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Width and height are limited separately to nine tenths of the usable screen: with 1000 by
    // 600 available, 900 by 560 becomes 900 by 540.
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    dialog.resize(size);
    // Size, type and date keep their whole text; the name takes what is left.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        // Left on, this would make the last column take up spare width that is meant for the name
        // column.
        header->setStretchLastSection(false);
        // Starts at 1 because column 0 is the name, which is set to stretch below.
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

std::optional<std::string> CQtPromptService::ChooseOpenFile(std::string_view title,
                                                            std::string_view filter,
                                                            std::string_view initialDir)
{
    QFileDialog dialog(m_parent, FromUtf8(title), FromUtf8(initialDir), FromUtf8(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    FitFileDialog(dialog);
    // Checking for an empty selection as well keeps front() below from being called on an empty
    // list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return Chosen(dialog.selectedFiles().front());
}

// Returns the picked paths in the dialog's order. Cancelling leaves the list empty, so callers
// need no separate test for it.
std::vector<std::string> CQtPromptService::ChooseOpenFiles(std::string_view title,
                                                           std::string_view filter,
                                                           std::string_view initialDir)
{
    QFileDialog dialog(m_parent, FromUtf8(title), FromUtf8(initialDir), FromUtf8(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    FitFileDialog(dialog);
    std::vector<std::string> paths;
    if (dialog.exec() == QDialog::Accepted)
        for (const QString& file : dialog.selectedFiles())
            if (auto path = Chosen(file))
                paths.push_back(*path);
    return paths;
}

std::optional<std::string> CQtPromptService::ChooseSaveFile(std::string_view title,
                                                            std::string_view filter,
                                                            std::string_view suggestedPath)
{
    QFileDialog dialog(m_parent, FromUtf8(title), QString(), FromUtf8(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog adds this suffix to a name typed without one: with a "(*.txt)" filter, "notes"
    // comes back as "notes.txt".
    dialog.setDefaultSuffix(DefaultSuffix(filter));
    FitFileDialog(dialog);
    if (!suggestedPath.empty()) {
        const QFileInfo suggested(FromUtf8(suggestedPath));
        // A suggested folder only sets where the dialog opens; no file name is filled in.
        if (suggested.isDir()) {
            dialog.setDirectory(suggested.absoluteFilePath());
        } else {
            // For a bare name such as "a.c", path() is "." and the dialog opens in the current
            // directory. If the suggested folder does not exist, the dialog keeps its own starting
            // folder.
            if (!suggested.path().isEmpty() && suggested.dir().exists())
                dialog.setDirectory(suggested.absolutePath());
            // Passes the name without its folder, so it is still proposed when the folder was not
            // usable.
            dialog.selectFile(suggested.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return Chosen(dialog.selectedFiles().front());
}
