// 说明应含：全角空格
#include <stdio.h>
// Two full-width spaces, outside C's basic white space, indent the declaration.
int main(void)
{
　　int total = 0;
    printf("%d\n", total);
    return 0;
}
