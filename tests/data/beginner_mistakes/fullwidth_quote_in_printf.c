// 说明应含：全角
#include <stdio.h>
// Full-width quotes surround the printf text, so no string literal begins there.
int main(void)
{
    printf(“你好\n”);
    return 0;
}
