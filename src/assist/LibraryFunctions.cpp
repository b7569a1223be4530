/*
 * Holds a read-only table of C library functions and offers it in two ways: as a view of all rows,
 * or as the row for one exact name. The table is fixed at compile time, so the two functions need
 * no setup, locking or order of calls, and both refer to the same rows instead of copying them.
 * The search relies on the order of the rows: a new one has to go at its place by byte value, as
 * "log" stands before "log10". The array takes its length from the rows, so no count needs
 * changing.
 */
#include "assist/LibraryFunctions.h"

#include <algorithm>
#include <array>

namespace {

using F = SLibraryFunction;

// Sorted by name (a test keeps it so): lookups are a binary search.
constexpr std::array kFunctions{
    F{"abs", "stdlib.h", "int abs(int x)", "求整数的绝对值。", "只用于 int；浮点数的绝对值要用 fabs。"},
    F{"acos", "math.h", "double acos(double x)", "反余弦，结果是弧度。", "x 必须在 -1 到 1 之间。"},
    F{"asin", "math.h", "double asin(double x)", "反正弦，结果是弧度。", "x 必须在 -1 到 1 之间。"},
    F{"atan", "math.h", "double atan(double x)", "反正切，结果是弧度。", ""},
    F{"atan2", "math.h", "double atan2(double y, double x)", "点 (x, y) 的角度（弧度），能分清四个象限。", "第一个参数是 y，不是 x。"},
    F{"atof", "stdlib.h", "double atof(const char *s)", "把字符串转换成 double。", "转换失败时返回 0，无法和真正的 0 区分。"},
    F{"atoi", "stdlib.h", "int atoi(const char *s)", "把字符串转换成 int。", "转换失败时返回 0，无法和真正的 0 区分；需要检查时用 strtol。"},
    F{"calloc", "stdlib.h", "void *calloc(size_t count, size_t size)", "分配 count 个 size 字节的内存并全部清零。", "用完要 free；返回 NULL 表示失败。"},
    F{"ceil", "math.h", "double ceil(double x)", "向上取整（不小于 x 的最小整数）。", "结果是 double，打印要用 %f 或先转换成 int。"},
    F{"cos", "math.h", "double cos(double x)", "余弦，x 是弧度。", "角度要先乘以 π/180 换成弧度。"},
    F{"exit", "stdlib.h", "void exit(int status)", "立即结束整个程序，status 是返回给系统的值。", "0 表示正常结束。"},
    F{"exp", "math.h", "double exp(double x)", "e 的 x 次方。", ""},
    F{"fabs", "math.h", "double fabs(double x)", "求浮点数的绝对值。", ""},
    F{"fclose", "stdio.h", "int fclose(FILE *fp)", "关闭用 fopen 打开的文件。", "每个打开的文件都要关闭，否则写入的内容可能丢失。"},
    F{"feof", "stdio.h", "int feof(FILE *fp)", "判断上一次读取是否已经到了文件末尾。", "while (!feof(fp)) 会多循环一次：应该检查读取函数的返回值。"},
    F{"fgetc", "stdio.h", "int fgetc(FILE *fp)", "从文件读一个字符，读完时返回 EOF。", "返回值要存进 int 而不是 char，否则无法判断 EOF。"},
    F{"fgets", "stdio.h", "char *fgets(char *s, int size, FILE *fp)", "从文件读一行（最多 size-1 个字符）到 s。", "读到的内容通常以换行符 '\\n' 结尾，比较字符串前要去掉它。"},
    F{"floor", "math.h", "double floor(double x)", "向下取整（不大于 x 的最大整数）。", "结果是 double，打印要用 %f 或先转换成 int。"},
    F{"fopen", "stdio.h", "FILE *fopen(const char *path, const char *mode)", "打开文件，mode 为 \"r\" 读、\"w\" 写、\"a\" 追加。", "打开失败时返回 NULL，使用前一定要检查；\"w\" 会清空原有内容。"},
    F{"fprintf", "stdio.h", "int fprintf(FILE *fp, const char *format, ...)", "按格式把内容写到文件。", "第一个参数是文件指针，格式字符串在第二个。"},
    F{"fputc", "stdio.h", "int fputc(int c, FILE *fp)", "向文件写一个字符。", ""},
    F{"fputs", "stdio.h", "int fputs(const char *s, FILE *fp)", "向文件写一个字符串（不会自动加换行）。", ""},
    F{"fread", "stdio.h", "size_t fread(void *buf, size_t size, size_t count, FILE *fp)", "从文件读 count 个大小为 size 的数据块。", "返回实际读到的块数，可能比 count 少。"},
    F{"free", "stdlib.h", "void free(void *p)", "释放 malloc、calloc 或 realloc 分配的内存。", "释放后不要再使用这块内存，也不要释放两次；可以随后把指针设为 NULL。"},
    F{"fscanf", "stdio.h", "int fscanf(FILE *fp, const char *format, ...)", "按格式从文件读入数据。", "和 scanf 一样，变量前要加 &；返回成功读入的个数。"},
    F{"fwrite", "stdio.h", "size_t fwrite(const void *buf, size_t size, size_t count, FILE *fp)", "向文件写 count 个大小为 size 的数据块。", ""},
    F{"getchar", "stdio.h", "int getchar(void)", "从键盘读一个字符。", "scanf 之后输入缓冲区里常常还留着回车 '\\n'，getchar 会先读到它。"},
    F{"gets", "stdio.h", "char *gets(char *s)", "读一行到 s（已从 C 标准中删除）。", "gets 不检查数组大小，输入过长就会越界，非常不安全：请改用 fgets(s, sizeof s, stdin)。"},
    F{"isalnum", "ctype.h", "int isalnum(int c)", "判断 c 是否为字母或数字。", ""},
    F{"isalpha", "ctype.h", "int isalpha(int c)", "判断 c 是否为英文字母。", "中文字符不算字母。"},
    F{"isdigit", "ctype.h", "int isdigit(int c)", "判断 c 是否为数字字符 '0' 到 '9'。", "判断的是字符 '5'，不是整数 5。"},
    F{"islower", "ctype.h", "int islower(int c)", "判断 c 是否为小写字母。", ""},
    F{"isspace", "ctype.h", "int isspace(int c)", "判断 c 是否为空白字符（空格、制表符、换行等）。", ""},
    F{"isupper", "ctype.h", "int isupper(int c)", "判断 c 是否为大写字母。", ""},
    F{"log", "math.h", "double log(double x)", "自然对数 ln x。", "以 10 为底要用 log10。"},
    F{"log10", "math.h", "double log10(double x)", "以 10 为底的对数。", ""},
    F{"malloc", "stdlib.h", "void *malloc(size_t size)", "分配 size 字节的内存（内容不确定）。", "大小按字节算：n 个 int 要写 n * sizeof(int)；用完要 free，返回 NULL 表示失败。"},
    F{"memcpy", "string.h", "void *memcpy(void *dest, const void *src, size_t n)", "把 src 的 n 个字节复制到 dest。", "n 是字节数；两块内存重叠时要用 memmove。"},
    F{"memmove", "string.h", "void *memmove(void *dest, const void *src, size_t n)", "复制 n 个字节，内存重叠时也正确。", ""},
    F{"memset", "string.h", "void *memset(void *s, int c, size_t n)", "把 n 个字节都设为 c。", "按字节设置：memset(a, 1, sizeof a) 不会让 int 数组的元素变成 1，只适合清零。"},
    F{"pow", "math.h", "double pow(double x, double y)", "x 的 y 次方。", "结果是 double；求整数的平方直接写 x * x 更准确。在 C 里 ^ 是按位异或，不是乘方。"},
    F{"printf", "stdio.h", "int printf(const char *format, ...)", "按格式把内容输出到屏幕。", "格式符要和参数类型一致：int 用 %d，double 用 %f，字符串用 %s。"},
    F{"putchar", "stdio.h", "int putchar(int c)", "向屏幕输出一个字符。", ""},
    F{"puts", "stdio.h", "int puts(const char *s)", "输出一个字符串并自动换行。", ""},
    F{"qsort", "stdlib.h", "void qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *))", "把数组排序，比较方法由 compare 函数决定。", "compare 返回负数、0 或正数；用 a - b 比较大数时可能溢出。"},
    F{"rand", "stdlib.h", "int rand(void)", "返回 0 到 RAND_MAX 之间的随机整数。", "不调用 srand 时每次运行得到相同的序列；rand() % n 得到 0 到 n-1。"},
    F{"realloc", "stdlib.h", "void *realloc(void *p, size_t size)", "改变一块已分配内存的大小。", "失败时返回 NULL 而原内存还在：不要直接写 p = realloc(p, ...)。"},
    F{"scanf", "stdio.h", "int scanf(const char *format, ...)", "按格式从键盘读入数据，返回成功读入的个数。", "变量前要加 &（数组名除外），例如 scanf(\"%d\", &n)；double 要用 %lf 读入。"},
    F{"sin", "math.h", "double sin(double x)", "正弦，x 是弧度。", "角度要先乘以 π/180 换成弧度。"},
    F{"sprintf", "stdio.h", "int sprintf(char *s, const char *format, ...)", "按格式把内容写进字符串 s。", "s 必须足够大，否则会越界；更安全的是 snprintf。"},
    F{"sqrt", "math.h", "double sqrt(double x)", "求平方根。", "x 不能是负数；结果是 double。"},
    F{"srand", "stdlib.h", "void srand(unsigned int seed)", "设置随机数种子。", "整个程序只需调用一次，通常写 srand(time(NULL))，要包含 time.h。"},
    F{"strcat", "string.h", "char *strcat(char *dest, const char *src)", "把 src 接到 dest 的末尾。", "dest 必须有足够的空间放下两个字符串和结尾的 '\\0'。"},
    F{"strchr", "string.h", "char *strchr(const char *s, int c)", "在 s 中找字符 c 第一次出现的位置。", "找不到时返回 NULL。"},
    F{"strcmp", "string.h", "int strcmp(const char *a, const char *b)", "比较两个字符串，相等时返回 0。", "相等时返回的是 0，所以 if (strcmp(a, b)) 表示“不相等”；不能用 == 比较字符串。"},
    F{"strcpy", "string.h", "char *strcpy(char *dest, const char *src)", "把 src 复制到 dest。", "dest 必须能放下 src 的全部字符再加结尾的 '\\0'；不能用 = 给字符数组赋值。"},
    F{"strlen", "string.h", "size_t strlen(const char *s)", "字符串的长度，不算结尾的 '\\0'。", "结果不包括 '\\0'，复制时数组要多留一个位置；一个汉字占多个字节。"},
    F{"strncpy", "string.h", "char *strncpy(char *dest, const char *src, size_t n)", "最多复制 n 个字符到 dest。", "src 太长时不会自动加结尾的 '\\0'，要自己补上。"},
    F{"strstr", "string.h", "char *strstr(const char *s, const char *part)", "在 s 中找子串 part 第一次出现的位置。", "找不到时返回 NULL。"},
    F{"strtol", "stdlib.h", "long strtol(const char *s, char **end, int base)", "把字符串按 base 进制转换成 long，end 指向未转换的部分。", ""},
    F{"system", "stdlib.h", "int system(const char *command)", "执行一条系统命令。", "system(\"pause\") 只在 Windows 上有效。"},
    F{"tan", "math.h", "double tan(double x)", "正切，x 是弧度。", ""},
    F{"time", "time.h", "time_t time(time_t *t)", "当前时间（从 1970 年起的秒数）。", "常写 time(NULL)。"},
    F{"tolower", "ctype.h", "int tolower(int c)", "把大写字母转换成小写，其他字符不变。", "返回新字符，不会修改原变量：要写 c = tolower(c);"},
    F{"toupper", "ctype.h", "int toupper(int c)", "把小写字母转换成大写，其他字符不变。", "返回新字符，不会修改原变量：要写 c = toupper(c);"},
};

} // namespace

// The span is a pointer and a length over kFunctions, which has static storage duration. Callers
// may therefore keep it, and the text views in its rows, for as long as the program runs, with
// nothing to free. The rows come in name order, so a caller that lists them needs no sort of its
// own.
std::span<const SLibraryFunction> LibraryFunctions()
{
    // The array converts to a span of const rows and supplies the length from its type, so callers
    // cannot change a row through it.
    return kFunctions;
}

// Matches whole names, case included: "Printf", "print", an empty name and a name with a blank
// beside it all give nullptr. The caller has to cut out the identifier first and test the result
// before using it. The pointer leads into the static table, so it stays valid and is not the
// caller's to delete. The name is read only during the call, so its text may be temporary.
const SLibraryFunction* FindLibraryFunction(std::string_view name)
{
    // Halves the range until it reaches the first row whose name is not less than the wanted one.
    // For "puts" that is the row itself, for "snprintf" it is "sprintf", the next name in order.
    // The comparison must agree with the order of the rows: it goes byte by byte and puts a prefix
    // first, so "atan" comes before "atan2". A misplaced row could make existing names impossible
    // to find.
    const auto found = std::lower_bound(kFunctions.begin(), kFunctions.end(), name,
                                        [](const F& f, std::string_view n) { return f.name < n; });
    // The end test has to come first: a name greater than the last row, such as "zero", yields
    // end(), which must not be dereferenced. The equality test then rejects a mere neighbour, so
    // "snprintf", which stopped at "sprintf", gives nullptr.
    return found != kFunctions.end() && found->name == name ? &*found : nullptr;
}
