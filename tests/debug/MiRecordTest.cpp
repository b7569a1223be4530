// gdb's records as gdb 13 wrote them on this machine, parsed back.
#include "debug/MiRecord.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Follows a path of field names and list positions: "frame/args/0/name".
const MiValue* Lookup(const MiValue& root, const std::string& path)
{
    // An empty path returns the root itself. The result points into the root's tree, so the root
    // must outlive it.
    const MiValue* at = &root;
    std::size_t start = 0;
    // A null from any step ends the loop and is returned. With <=, a path ending in a slash gives
    // one last empty part, which is skipped.
    while (at && start <= path.size()) {
        const auto slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // A part that starts with a digit is taken as a list position, so a field whose name
        // starts with a digit cannot be reached.
        if (!part.empty() && std::isdigit(static_cast<unsigned char>(part[0]))) {
            const auto elements = at->Elements();
            const auto index = static_cast<std::size_t>(std::atoi(part.c_str()));
            // A position past the end gives null, so a wrong path fails the test's ASSERT instead
            // of reading outside the list.
            at = index < elements.size() ? elements[index] : nullptr;
        } else if (!part.empty()) {
            at = at->Find(part);
        }
        if (slash == std::string::npos)
            break;
        // For "bkpt/thread-groups/0" the parts are the field bkpt, then its field thread-groups,
        // then the first element of that list.
        start = slash + 1;
    }
    return at;
}

// One line from gdb and what parsing must yield. With a path, expected is compared with the value
// found there; without one, with the record's own text.
struct SRecordCase {
    const char* line;
    MiRecord::EKind kind;
    // -1 stands for a record without a token.
    long token;
    // Empty for stream records and the prompt, which have no class.
    const char* cls;
    const char* path;     // into the results; empty: the stream text
    std::string expected;
};

// Elements that carry a name, as in children=[child={...},child={...}], are still reached by
// position. The value "[5]" checks that brackets inside quotes do not open a list, and the list
// beside it mixes a string with a nested list. In the octal escapes three bytes make one Chinese
// character: \344\275\240 must come back as 你.
const SRecordCase kRecords[] = {
    {R"(^done,bkpt={number="1",type="breakpoint",disp="keep",enabled="y",addr="0x0000000000401455",func="main",file="t.c",fullname="/tmp/h29/t.c",line="14",thread-groups=["i1"],times="0",original-location="t.c:14"})",
     MiRecord::EKind::Result, -1, "done", "bkpt/thread-groups/0", "i1"},
    {R"(12^done,bkpt={number="2",type="breakpoint",disp="keep",enabled="y",addr="0x00000000004014ad",func="main",file="t.c",fullname="/tmp/h29/t.c",line="18",thread-groups=["i1"],times="0",original-location="t.c:17"})",
     MiRecord::EKind::Result, 12, "done", "bkpt/line", "18"},
    {R"(*stopped,reason="breakpoint-hit",disp="keep",bkptno="1",frame={addr="0x0000000000401455",func="main",args=[],file="t.c",fullname="/tmp/h29/t.c",line="14",arch="i386:x86-64"},thread-id="1",stopped-threads="all",core="1")",
     MiRecord::EKind::Exec, -1, "stopped", "frame/line", "14"},
    {R"(*stopped,reason="end-stepping-range",frame={addr="0x000000000040134f",func="sq",args=[{name="v",value="15"}],file="t.c",fullname="/tmp/h29/t.c",line="5",arch="i386:x86-64"},thread-id="1",stopped-threads="all",core="1")",
     MiRecord::EKind::Exec, -1, "stopped", "frame/args/0/value", "15"},
    {R"(^done,variables=[{name="i",type="int",value="0"},{name="sum",type="int",value="0"},{name="q",type="int*",value="0x7fffffffe58c"},{name="s",type="char[16]"},{name="a",type="int[5]"},{name="p",type="struct P"}])",
     MiRecord::EKind::Result, -1, "done", "variables/5/type", "struct P"},
    {R"(^done,stack=[frame={level="0",addr="0x00000000004013ca",func="deep",file="c.c",fullname="/tmp/h29/c.c",line="3",arch="i386:x86-64"},frame={level="1",addr="0x0000000000401425",func="deep",file="c.c",fullname="/tmp/h29/c.c",line="3",arch="i386:x86-64"}])",
     MiRecord::EKind::Result, -1, "done", "stack/1/level", "1"},
    {R"(^done,numchild="2",children=[child={name="var3.x",exp="x",numchild="0",value="3",type="int",thread-id="1"},child={name="var3.y",exp="y",numchild="0",value="4",type="int",thread-id="1"}],has_more="0")",
     MiRecord::EKind::Result, -1, "done", "children/1/exp", "y"},
    // A char array holding Chinese, a quote, a backslash and a newline: gdb escapes the
    // UTF-8 bytes in octal and its own C escapes once more.
    {R"(^done,value="\"\344\275\240\345\245\275\\\"\\\\\\n\\000\"")", MiRecord::EKind::Result, -1, "done", "value",
     "\"你好\\\"\\\\\\n\\000\""},
    {R"(^error,msg="\"finish\" not meaningful in the outermost frame.")", MiRecord::EKind::Result, -1, "error", "msg",
     "\"finish\" not meaningful in the outermost frame."},
    {R"(^done,bkpt={number="1",type="breakpoint",disp="keep",enabled="y",addr="0x00000000004014ad",func="main",file="t \346\226\207.c",fullname="/tmp/h29/a b\"q&$\344\270\255/t \346\226\207.c",line="18",thread-groups=["i1"],times="0"})",
     MiRecord::EKind::Result, -1, "done", "bkpt/fullname", "/tmp/h29/a b\"q&$中/t 文.c"},
    {R"(*stopped,reason="signal-received",signal-name="SIGSEGV",signal-meaning="Segmentation fault",frame={addr="0x000000000040152f",func="main",args=[{name="argv",value="0x7fffffffe6a8"},{name="argc",value="2"}],file="c.c",fullname="/tmp/h29/c.c",line="10",arch="i386:x86-64"},thread-id="1",stopped-threads="all",core="1")",
     MiRecord::EKind::Exec, -1, "stopped", "frame/args/1/name", "argc"},
    {R"(=library-loaded,id="/lib64/ld-linux-x86-64.so.2",target-name="/lib64/ld-linux-x86-64.so.2",host-name="/lib64/ld-linux-x86-64.so.2",symbols-loaded="0",thread-group="i1",ranges=[{from="0x00007ffff7fcb060",to="0x00007ffff7ff0111"}])",
     MiRecord::EKind::Notify, -1, "library-loaded", "ranges/0/to", "0x00007ffff7ff0111"},
    {R"(=thread-group-started,id="i1",pid="11599")", MiRecord::EKind::Notify, -1, "thread-group-started", "pid", "11599"},
    {R"(*running,thread-id="all")", MiRecord::EKind::Exec, -1, "running", "thread-id", "all"},
    {R"(7^running)", MiRecord::EKind::Result, 7, "running", "", ""},
    {R"(*stopped,reason="exited",exit-code="03")", MiRecord::EKind::Exec, -1, "stopped", "exit-code", "03"},
    {R"(~"14\t    for (int i = 0; i < 5; i++) {\n")", MiRecord::EKind::Console, -1, "", "",
     "14\t    for (int i = 0; i < 5; i++) {\n"},
    {R"(~"Using host libthread_db library \"/lib/x86_64-linux-gnu/libthread_db.so.1\".\n")", MiRecord::EKind::Console, -1,
     "", "", "Using host libthread_db library \"/lib/x86_64-linux-gnu/libthread_db.so.1\".\n"},
    {R"(&"44\t./nptl/pthread_kill.c: No such file or directory.\n")", MiRecord::EKind::Log, -1, "", "",
     "44\t./nptl/pthread_kill.c: No such file or directory.\n"},
    {R"(@"\344\275\240\345\245\275\r\n")", MiRecord::EKind::Target, -1, "", "", "你好\r\n"},
    {R"(^done,value="[5]",list=["a",["b",{c="d"}]])", MiRecord::EKind::Result, -1, "done", "list/1/1/c", "d"},
    {"(gdb) ", MiRecord::EKind::Prompt, -1, "", "", ""},
};

TEST(MiRecord, ParsesRealRecords)
{
    for (const auto& c : kRecords) {
        SCOPED_TRACE(c.line);
        const auto record = ParseMiRecord(c.line);
        // Has to be an ASSERT: the lines below dereference the record, which would be undefined
        // for an empty optional.
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->kind, c.kind);
        EXPECT_EQ(record->token, c.token);
        EXPECT_EQ(record->cls, c.cls);
        // Wrapping the path in a string compares its characters; comparing the pointer with ""
        // would not.
        if (std::string(c.path).empty()) {
            EXPECT_EQ(record->text, c.expected);
        } else {
            // The value lives inside record, which stays in scope until the end of this round.
            const MiValue* value = Lookup(record->results, c.path);
            // Stops here on a wrong path, before the null pointer is read.
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->text, c.expected);
        }
    }
}

TEST(MiRecord, RefusesWhatIsNotARecord)
{
    // Covers lines that are other output than gdb's, values that are missing or cut off, text
    // after a closed string, a token on a stream record and a result without a name. The last one
    // has a token of thirteen digits, which is refused although a 64-bit long could hold it.
    for (const char* line : {"", "00402311 : at ???: BCHECK: 0x7fffffffe56c is outside of the region",
                             "c.c:11: by main", "225 你好\"\\", "^done,x=", "^done,x=\"unterminated",
                             "~\"a\" trailing", "^done,x={a=\"1\"", "^done,x=[\"a\"", "5~\"tokened stream\"",
                             "^done,=\"nameless\"", "1234567890123^done"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ParseMiRecord(line).has_value());
    }
}

TEST(MiRecord, DeepNestingIsRefusedNotRecursedWithoutEnd)
{
    // A parser that calls itself for each bracket without a limit would use up the stack at 100000
    // levels. The brackets are never closed either, so the line is no valid record at any depth;
    // what matters as much as the false result is that the call returns at all.
    std::string line = "^done,x=";
    for (int i = 0; i < 100000; ++i)
        line += "[";
    EXPECT_FALSE(ParseMiRecord(line).has_value());
}

TEST(MiRecord, QuotesArgumentsSoGdbReadsTheSameBytes)
{
    // Only the quote gains a backslash. The space, & and $ need none inside the quotes, and the
    // Chinese bytes are passed on without octal escapes.
    EXPECT_EQ(MiQuote("/tmp/a b\"q&$中/t 文.c"), "\"/tmp/a b\\\"q&$中/t 文.c\"");
    // A backslash is doubled, or gdb would read it together with the x as an escape.
    EXPECT_EQ(MiQuote("C:\\x"), "\"C:\\\\x\"");
    // The byte e9 followed by a dot is not valid UTF-8. File names may hold such bytes, so quoting
    // must neither reject nor replace them.
    const std::string latin1 = "/tmp/caf\xe9.c";
    EXPECT_EQ(MiQuote(latin1), "\"" + latin1 + "\"");
}

} // namespace
