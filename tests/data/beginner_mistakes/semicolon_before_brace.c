// 说明应含：缺少分号
#include <stdio.h>
// The return has no semicolon, so the parser meets the brace instead.
int main(void)
{
    printf("hello\n");
    return 0
}
