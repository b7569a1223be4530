/*
 * Shows and edits the test cases of one CCaseSheet in a dock pane, and marks where a wrong answer
 * differs from the expected output. The sheet holds the data: edits in the boxes and limits go
 * through BoxEdited and LimitsEdited into it and are then announced by onChanged. Refresh,
 * LoadBoxes and ShowDifference carry data the other way, and m_loading keeps the signals of that
 * filling from being taken for edits. Commands that add, remove or move cases change the sheet
 * first, rebuild the list, select a row and announce the change last. m_running locks editing
 * during a run; running, importing and exporting are left to callbacks.
 */
#include "frame/CTestsPane.h"

#include "judge/CCaseSheet.h"
#include "judge/OutputCompare.h"
#include "judge/Verdict.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Columns of the case list, in the order of its header labels. FillRow loops from kNumber to
// kMemory, so these must stay first and last.
enum EColumn { kNumber, kVerdict, kTime, kMemory };

// Bytes that aren't valid UTF-8 turn into replacement characters; Editable uses this loss to
// recognise them.
QString FromBytes(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// A text the boxes can give back byte for byte: UTF-8 without NUL, and not too long to edit.
bool Editable(const std::string& bytes)
{
    // The length is tested first, so an overlong text is never converted.
    if (qsizetype(bytes.size()) > CTestsPane::kEditableBytes || bytes.find('\0') != std::string::npos)
        return false;
    // A lone byte 0xFF, for example, decodes to U+FFFD and comes back as the three bytes EF BF BD,
    // so the comparison fails.
    return FromBytes(bytes).toUtf8() == QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
}

// The box's text as typed: the raw text keeps non-breaking spaces, which the plain text would
// turn into spaces; only the document's own line separators become line ends.
std::string BoxText(const QPlainTextEdit& box)
{
    // The raw text has U+2029 between blocks and U+2028 at a soft break inside one. Left alone,
    // each would be encoded as a three-byte character instead of a line end.
    QString text = box.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QColor VerdictColour(EVerdict verdict)
{
    // All verdicts not named here are red, NotRun among them.
    switch (verdict) {
    case EVerdict::Accepted: return QColor(0x1b, 0x7f, 0x2a);
    case EVerdict::Pending:
    case EVerdict::Stopped: return QColor(0x70, 0x70, 0x70);
    default: return QColor(0xc0, 0x1c, 0x1c);
    }
}

QPlainTextEdit* MakeBox(QWidget* parent, const QString& name, bool readOnly)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    // Without wrapping, one line of the text is one row of the box.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setReadOnly(readOnly);
    box->setTabChangesFocus(false);
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    box->setFont(font);
    return box;
}

// A caption above a box.
QWidget* Captioned(QWidget* parent, const QString& caption, QWidget* box, QLabel** note = nullptr)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(caption, holder));
    // A requested note is handed back to the caller and takes the spare width; otherwise a stretch
    // keeps the caption at the left.
    if (note) {
        *note = new QLabel(holder);
        (*note)->setStyleSheet(QStringLiteral("color: #a05000"));
        top->addWidget(*note, 1);
    } else {
        top->addStretch(1);
    }
    layout->addLayout(top);
    box->setParent(holder);
    layout->addWidget(box, 1);
    return holder;
}

// Shows text in a read-only box with its differing line and character marked.
void ShowMarked(QPlainTextEdit& box, std::string_view text, int line, int column)
{
    const SShownPart part = outputcompare::ShownPart(text, line, CTestsPane::kEditableBytes);
    QString shown = FromBytes(part.text);
    box.setPlainText(shown);
    QList<QTextEdit::ExtraSelection> marks;
    const int blockNumber = line - part.firstLine;
    const QTextBlock block = box.document()->findBlockByNumber(blockNumber);
    // A line of 0 or less, or one outside the shown part, gets no mark; the empty list set at the
    // end then removes marks left from an earlier text.
    if (line > 0 && block.isValid()) {
        QTextEdit::ExtraSelection lineMark;
        lineMark.format.setBackground(QColor(0xff, 0xe4, 0xe1));
        lineMark.format.setProperty(QTextFormat::FullWidthSelection, true);
        lineMark.cursor = QTextCursor(block);
        marks.append(lineMark);
        // The column counts characters; the block counts UTF-16 units.
        const QString blockText = block.text();
        // Steps over column - 1 characters, two units for a surrogate pair. In "a😀b", column 3
        // moves at from 0 to 1 and then to 3, the unit of "b". A column past the end stops at the
        // line's length.
        int at = 0;
        for (int c = 1; c < column && at < blockText.size(); ++c)
            at += blockText.at(at).isHighSurrogate() && at + 1 < blockText.size() ? 2 : 1;
        QTextCursor mark(block);
        mark.setPosition(block.position() + at);
        const int width = at < blockText.size() && blockText.at(at).isHighSurrogate() ? 2 : 1;
        // At the end of the line there is no character to select, so only the line's background
        // shows the place.
        if (at < blockText.size())
            mark.setPosition(block.position() + at + width, QTextCursor::KeepAnchor);
        QTextEdit::ExtraSelection charMark;
        charMark.format.setBackground(QColor(0xe0, 0x40, 0x40));
        charMark.format.setForeground(Qt::white);
        charMark.cursor = mark;
        marks.append(charMark);
        // The box's own cursor is moved as well, because centerCursor scrolls to that one and not
        // to the marks.
        QTextCursor caret(block);
        caret.setPosition(block.position() + at);
        box.setTextCursor(caret);
        box.centerCursor();
    }
    box.setExtraSelections(marks);
}

} // namespace

// The widgets are created with provisional parents and then moved into the layouts. Ranges are set
// before the signals are connected, so a value corrected by setRange doesn't reach LimitsEdited.
// The closing Refresh brings boxes and buttons into a consistent state.
CTestsPane::CTestsPane(QWidget* parent)
    : QDockWidget(QStringLiteral("测试"), parent), m_toolbar(new QToolBar(this)), m_list(new QTreeWidget(this)),
      m_status(new QLabel(this)), m_pages(new QTabWidget(this)),
      m_input(MakeBox(this, QStringLiteral("TestInput"), false)),
      m_expected(MakeBox(this, QStringLiteral("TestExpected"), false)), m_diffPage(new QWidget(this)),
      m_sentence(new QLabel(m_diffPage)), m_diffExpected(MakeBox(this, QStringLiteral("DiffExpected"), true)),
      m_diffActual(MakeBox(this, QStringLiteral("DiffActual"), true)), m_timeLimit(new QSpinBox(this)),
      m_memoryLimit(new QSpinBox(this)), m_exact(new QCheckBox(QStringLiteral("严格比较"), this)),
      m_companion(new QCheckBox(QStringLiteral("接收浏览器题目"), this))
{
    setObjectName(QStringLiteral("TestsPane"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The object name is the key by which Action finds a button again. UpdateActions uses the
    // result directly, so a name has to be changed in both places.
    const auto add = [this](const char* name, const QString& text, const QString& tip, auto handler) {
        QAction* action = m_toolbar->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // The callbacks belong to the pane's user and may be unset, hence the test before each call.
    add("RunTests", QStringLiteral("运行"), QStringLiteral("运行测试 (Ctrl+F11)"), [this] { if (onRun) onRun(); });
    add("StopTests", QStringLiteral("停止"), QStringLiteral("停止测试"), [this] { if (onStop) onStop(); });
    m_toolbar->addSeparator();
    add("AddCase", QStringLiteral("添加"), QStringLiteral("添加测试用例"), [this] { AddCase(); });
    add("DuplicateCase", QStringLiteral("复制"), QStringLiteral("复制选中的测试用例"), [this] { DuplicateCase(); });
    add("DeleteCase", QStringLiteral("删除"), QStringLiteral("删除选中的测试用例"), [this] { DeleteCase(); });
    add("MoveCaseUp", QStringLiteral("上移"), QStringLiteral("上移选中的测试用例"), [this] { MoveCase(-1); });
    add("MoveCaseDown", QStringLiteral("下移"), QStringLiteral("下移选中的测试用例"), [this] { MoveCase(+1); });
    m_toolbar->addSeparator();
    add("ImportCases", QStringLiteral("导入..."), QStringLiteral("从文件夹导入 .in/.out（或 .ans）"),
        [this] { if (onImport) onImport(); });
    add("ExportCases", QStringLiteral("导出..."), QStringLiteral("把测试用例导出到文件夹"),
        [this] { if (onExport) onExport(); });
    layout->addWidget(m_toolbar);

    // Under the buttons the set's limits and the browser switch; then the cases on the left
    // and the selected case on the right, which takes the room; the status line last.
    auto* limits = new QHBoxLayout;
    layout->addLayout(limits);
    auto* split = new QSplitter(Qt::Horizontal, body);
    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(2);
    m_list->setParent(left);
    m_list->setObjectName(QStringLiteral("TestList"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("测试"), QStringLiteral("结果"), QStringLiteral("用时"),
                             QStringLiteral("内存")});
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    leftLayout->addWidget(m_list, 1);
    m_timeLimit->setParent(body);
    m_timeLimit->setObjectName(QStringLiteral("TimeLimit"));
    // One millisecond to ten minutes. The spin box clamps to this range, also when Refresh sets a
    // value from the sheet.
    m_timeLimit->setRange(1, 600000);
    m_timeLimit->setSingleStep(100);
    m_timeLimit->setSuffix(QStringLiteral(" 毫秒"));
    m_timeLimit->setToolTip(QStringLiteral("每个测试的时间限制"));
    m_memoryLimit->setParent(body);
    m_memoryLimit->setObjectName(QStringLiteral("MemoryLimit"));
    m_memoryLimit->setRange(1, 65536);
    m_memoryLimit->setSuffix(QStringLiteral(" MB"));
    m_memoryLimit->setToolTip(QStringLiteral("每个测试的内存限制"));
    m_exact->setParent(body);
    m_exact->setToolTip(QStringLiteral("逐字节比较：行末空格和末尾空行也算不同"));
    limits->addWidget(new QLabel(QStringLiteral("时间"), body));
    limits->addWidget(m_timeLimit);
    limits->addWidget(new QLabel(QStringLiteral("内存"), body));
    limits->addWidget(m_memoryLimit);
    limits->addWidget(m_exact);
    limits->addSpacing(12);
    m_companion->setParent(body);
    m_companion->setToolTip(QStringLiteral("在 127.0.0.1 上接收 Competitive Companion 浏览器扩展发来的题目"));
    limits->addWidget(m_companion);
    limits->addStretch(1);
    m_status->setParent(body);
    m_status->setObjectName(QStringLiteral("TestStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_pages->setParent(split);
    m_pages->setDocumentMode(true);
    auto* casePage = new QSplitter(Qt::Horizontal, m_pages);
    casePage->addWidget(Captioned(casePage, QStringLiteral("输入"), m_input, &m_inputNote));
    casePage->addWidget(Captioned(casePage, QStringLiteral("期望输出"), m_expected, &m_expectedNote));
    m_pages->addTab(casePage, QStringLiteral("输入和期望输出"));
    auto* diffLayout = new QVBoxLayout(m_diffPage);
    diffLayout->setContentsMargins(0, 2, 0, 0);
    m_sentence->setObjectName(QStringLiteral("DiffSentence"));
    m_sentence->setWordWrap(true);
    m_sentence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    diffLayout->addWidget(m_sentence);
    auto* sides = new QSplitter(Qt::Horizontal, m_diffPage);
    sides->addWidget(Captioned(sides, QStringLiteral("期望输出"), m_diffExpected));
    sides->addWidget(Captioned(sides, QStringLiteral("实际输出"), m_diffActual));
    diffLayout->addWidget(sides, 1);
    m_pages->addTab(m_diffPage, QStringLiteral("差异"));
    split->addWidget(left);
    split->addWidget(m_pages);
    // When the pane grows, the list keeps its width and the pages take the gain. The sizes below
    // count only in proportion, so the list starts out narrow.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 10000});
    layout->addWidget(split, 1);
    layout->addWidget(m_status);
    // In a small window the pane scrolls rather than holding the main window wide.
    auto* scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    // Lets the body grow with the pane; scroll bars appear only once the pane is smaller than the
    // body's minimum.
    scroller->setWidgetResizable(true);
    scroller->setWidget(body);
    scroller->setFocusProxy(m_list);
    setWidget(scroller);

    // Choosing another row changes the texts as well as the buttons, since moving and deleting
    // depend on the row.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        LoadBoxes();
        UpdateActions();
    });
    connect(m_input, &QPlainTextEdit::textChanged, this, [this] { BoxEdited(true); });
    connect(m_expected, &QPlainTextEdit::textChanged, this, [this] { BoxEdited(false); });
    connect(m_timeLimit, &QSpinBox::valueChanged, this, [this] { LimitsEdited(); });
    connect(m_memoryLimit, &QSpinBox::valueChanged, this, [this] { LimitsEdited(); });
    connect(m_exact, &QCheckBox::toggled, this, [this] { LimitsEdited(); });
    connect(m_companion, &QCheckBox::toggled, this, [this](bool on) {
        if (onCompanionToggled)
            onCompanionToggled(on);
    });
    Refresh();
}

CTestsPane::~CTestsPane() = default;

// Gives nullptr when no button bears the name.
QAction* CTestsPane::Action(const QString& objectName) const
{
    for (QAction* action : m_toolbar->actions())
        if (action->objectName() == objectName)
            return action;
    return nullptr;
}

// Clearing the list drops the current row, so Refresh finds no case to keep and selects the first;
// with the same sheet the selection stays. Null is allowed and empties the pane. The running state
// is taken from the sheet, so changing to one in mid-run locks the controls at once. The pane goes
// on using the pointer until the next call.
void CTestsPane::SetSheet(CCaseSheet* sheet)
{
    // Another document's cases start at their first.
    if (sheet != m_sheet)
        m_list->clear();
    m_sheet = sheet;
    m_running = sheet && sheet->IsRunning();
    Refresh();
}

void CTestsPane::Refresh()
{
    // Must be read before the list is cleared, as the current row goes with it.
    const int keep = CurrentCase();
    m_loading = true;
    m_list->clear();
    const int count = m_sheet ? m_sheet->Count() : 0;
    for (int i = 0; i < count; ++i) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(kNumber, QString::number(i + 1));
        item->setTextAlignment(kNumber, Qt::AlignRight | Qt::AlignVCenter);
        FillRow(i);
    }
    const SJudgeLimits limits = m_sheet ? m_sheet->Set().limits : SJudgeLimits{};
    // These setters emit change signals. Without m_loading, the first would make LimitsEdited
    // write the new time together with the memory limit and comparison mode still shown from
    // before.
    m_timeLimit->setValue(limits.timeLimitMs);
    m_memoryLimit->setValue(limits.memoryLimitMb);
    m_exact->setChecked(limits.exactCompare);
    m_loading = false;
    // The same row is selected again if it still exists: with keep = 4 and only 4 cases left, row
    // 0 is taken instead.
    if (count > 0)
        SelectCase(keep >= 0 && keep < count ? keep : 0);
    // Called directly because an empty set selects nothing, and the boxes must still be cleared
    // and the buttons updated.
    LoadBoxes();
    UpdateActions();
}

void CTestsPane::FillRow(int index)
{
    QTreeWidgetItem* item = m_list->topLevelItem(index);
    if (!item || !m_sheet)
        return;
    const SCaseResult& r = m_sheet->Result(index);
    // Time and memory are shown only for a case that was really executed. Pending leaves the
    // verdict blank too, while Stopped and NotRun show their names alone.
    const bool ran = r.verdict != EVerdict::Pending && r.verdict != EVerdict::Stopped && r.verdict != EVerdict::NotRun;
    item->setText(kVerdict, r.verdict == EVerdict::Pending ? QString() : QString::fromUtf8(verdict::Name(r.verdict)));
    item->setForeground(kVerdict, VerdictColour(r.verdict));
    item->setText(kTime, ran ? QStringLiteral("%1 秒").arg(r.seconds, 0, 'f', 3) : QString());
    // Kilobytes to megabytes with one decimal: 1536 gives 1.5 MB.
    item->setText(kMemory, ran ? QStringLiteral("%1 MB").arg(double(r.memoryKb) / 1024.0, 0, 'f', 1) : QString());
    const QString detail = FromBytes(r.detail);
    for (int column = kNumber; column <= kMemory; ++column)
        item->setToolTip(column, detail);
}

// The row is updated for whichever case has finished, the difference only for the selected one, so
// results of other cases don't replace what the user is looking at.
void CTestsPane::ShowResult(int index)
{
    FillRow(index);
    if (index == CurrentCase())
        ShowDifference(index);
}

// LoadBoxes is needed here because it decides from m_running whether the boxes are read-only.
void CTestsPane::SetRunning(bool running)
{
    m_running = running;
    LoadBoxes();
    UpdateActions();
}

void CTestsPane::SetStatus(const QString& text) { m_status->setText(text); }

QString CTestsPane::Status() const { return m_status->text(); }

void CTestsPane::SetCompanionChecked(bool on)
{
    // Setting the box from code must not call onCompanionToggled as a click would.
    const QSignalBlocker quiet(m_companion);
    m_companion->setChecked(on);
}

// Gives -1 when no row is current; callers rely on this to recognise that there is no case to work
// on.
int CTestsPane::CurrentCase() const
{
    QTreeWidgetItem* item = m_list->currentItem();
    return item ? m_list->indexOfTopLevelItem(item) : -1;
}

// An index without a row, -1 included, leaves the selection as it is.
void CTestsPane::SelectCase(int index)
{
    if (QTreeWidgetItem* item = m_list->topLevelItem(index))
        m_list->setCurrentItem(item);
}

void CTestsPane::UpdateActions()
{
    // Editing needs a sheet that isn't running. Stop depends on the run alone, and export stays
    // available during one.
    const bool editable = m_sheet && !m_running;
    const int current = CurrentCase();
    const int count = m_sheet ? m_sheet->Count() : 0;
    Action(QStringLiteral("RunTests"))->setEnabled(editable && count > 0);
    Action(QStringLiteral("StopTests"))->setEnabled(m_running);
    Action(QStringLiteral("AddCase"))->setEnabled(editable);
    Action(QStringLiteral("DuplicateCase"))->setEnabled(editable && current >= 0);
    Action(QStringLiteral("DeleteCase"))->setEnabled(editable && current >= 0);
    Action(QStringLiteral("MoveCaseUp"))->setEnabled(editable && current > 0);
    // In a set of 3, the case at index 2 can't go down, as 2 + 1 is not below 3.
    Action(QStringLiteral("MoveCaseDown"))->setEnabled(editable && current >= 0 && current + 1 < count);
    Action(QStringLiteral("ImportCases"))->setEnabled(editable);
    Action(QStringLiteral("ExportCases"))->setEnabled(m_sheet && count > 0);
    m_timeLimit->setEnabled(editable);
    m_memoryLimit->setEnabled(editable);
    m_exact->setEnabled(editable);
}

void CTestsPane::LoadBoxes()
{
    const int index = CurrentCase();
    const bool have = m_sheet && index >= 0 && index < m_sheet->Count();
    // The flag doesn't nest: it is cleared at the end of this filling, so a caller that sets it
    // must finish its own filling before coming here.
    m_loading = true;
    // Without a case the text is null: the box is emptied and gets no note, but is read-only
    // because have is false. A text that isn't editable is cut to kEditableBytes, possibly inside
    // a character; as the box is then read-only, BoxEdited doesn't store the cut text.
    const auto load = [&](QPlainTextEdit* box, QLabel* note, const std::string* text) {
        const bool editable = !text || Editable(*text);
        if (!text)
            box->clear();
        else if (editable)
            box->setPlainText(FromBytes(*text));
        else
            box->setPlainText(FromBytes(std::string_view(*text).substr(0, std::size_t(kEditableBytes))));
        // A text the box cannot give back exactly is shown, never written back.
        box->setReadOnly(!have || m_running || !editable);
        note->setText(editable ? QString()
                               : QStringLiteral("（%1 字节，含非文本内容或过长，只读显示）").arg(text->size()));
    };
    load(m_input, m_inputNote, have ? &m_sheet->Case(index).input : nullptr);
    load(m_expected, m_expectedNote, have ? &m_sheet->Case(index).expected : nullptr);
    m_loading = false;
    // Since every load ends here, selecting a case with a wrong answer also opens the difference
    // page.
    ShowDifference(index);
}

void CTestsPane::ShowDifference(int index)
{
    const bool wrong = m_sheet && index >= 0 && index < m_sheet->Count() &&
                       m_sheet->Result(index).verdict == EVerdict::WrongAnswer;
    m_pages->setTabEnabled(m_pages->indexOf(m_diffPage), wrong);
    // Old texts are removed so that they can't be taken for this case's, and the first page
    // replaces the difference page if that was open.
    if (!wrong) {
        m_sentence->clear();
        m_diffExpected->clear();
        m_diffActual->clear();
        if (m_pages->currentWidget() == m_diffPage)
            m_pages->setCurrentIndex(0);
        return;
    }
    const SCaseResult& r = m_sheet->Result(index);
    const SOutputDifference& d = r.difference;
    // The result's general detail stands in when the comparison has left no sentence.
    m_sentence->setText(FromBytes(d.sentence.empty() ? r.detail : d.sentence));
    // Both sides get the same line and column, so the marks point to the same place in the
    // expected and the actual output.
    ShowMarked(*m_diffExpected, m_sheet->Case(index).expected, d.line, d.column);
    ShowMarked(*m_diffActual, r.output, d.line, d.column);
    m_pages->setCurrentWidget(m_diffPage);
}

void CTestsPane::Changed()
{
    if (onChanged)
        onChanged();
}

// The new row exists only after Refresh, so selecting it has to come after. The input box then
// gets the focus, ready for typing.
void CTestsPane::AddCase()
{
    if (!m_sheet || m_running)
        return;
    const int index = m_sheet->Add();
    Refresh();
    SelectCase(index);
    m_pages->setCurrentIndex(0);
    m_input->setFocus(Qt::OtherFocusReason);
    Changed();
}

void CTestsPane::DuplicateCase()
{
    if (!m_sheet)
        return;
    // Without a selected case this passes -1. A negative result means that nothing was added, so
    // the list stays and no change is announced.
    const int index = m_sheet->Duplicate(CurrentCase());
    if (index < 0)
        return;
    Refresh();
    SelectCase(index);
    Changed();
}

void CTestsPane::DeleteCase()
{
    const int index = CurrentCase();
    if (!m_sheet || !m_sheet->Remove(index))
        return;
    Refresh();
    // The case that moved up into the gap is selected, or the new last one: removing index 2 of 3
    // leaves 2 cases and selects 1. After the only case is removed this gives -1, which selects
    // nothing.
    SelectCase(std::min(index, m_sheet->Count() - 1));
    Changed();
}

void CTestsPane::MoveCase(int delta)
{
    // The sheet decides whether the move is possible; a refusal changes nothing here. Refresh
    // keeps the row number and not the case, so the selection must follow the moved case to index
    // + delta.
    const int index = CurrentCase();
    if (!m_sheet || !m_sheet->Move(index, delta))
        return;
    Refresh();
    SelectCase(index + delta);
    Changed();
}

// Runs on each change of a box's text, by the user or by LoadBoxes; m_loading tells the two apart.
void CTestsPane::BoxEdited(bool input)
{
    const int index = CurrentCase();
    if (m_loading || !m_sheet || index < 0)
        return;
    QPlainTextEdit* box = input ? m_input : m_expected;
    // A read-only box may show a shortened or altered text, which must not replace the stored one.
    if (box->isReadOnly())
        return;
    const std::string text = BoxText(*box);
    const bool ok = input ? m_sheet->SetInput(index, text) : m_sheet->SetExpected(index, text);
    if (!ok)
        return;
    FillRow(index);
    ShowDifference(index);
    // If the verdict is still a wrong answer, ShowDifference has just brought its page to the
    // front. Going back to the first page keeps the box in view while the user types.
    if (m_pages->currentWidget() == m_diffPage)
        m_pages->setCurrentIndex(0);
    Changed();
}

void CTestsPane::LimitsEdited()
{
    if (m_loading || !m_sheet)
        return;
    // Starts from the sheet's limits and replaces the three that have controls. If nothing
    // differs, or the sheet refuses, no change is announced.
    SJudgeLimits limits = m_sheet->Set().limits;
    limits.timeLimitMs = m_timeLimit->value();
    limits.memoryLimitMb = m_memoryLimit->value();
    limits.exactCompare = m_exact->isChecked();
    if (limits == m_sheet->Set().limits || !m_sheet->SetLimits(limits))
        return;
    Changed();
}
