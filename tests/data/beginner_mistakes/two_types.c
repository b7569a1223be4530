// 说明应含：两个类型名
#include <stdio.h>
// Declares x with both int and double, which C cannot combine.
int main(void)
{
    int double x = 1;
    printf("%d\n", x);
    return 0;
}
