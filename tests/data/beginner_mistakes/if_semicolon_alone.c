// 说明应含：if (...) 后面紧跟着分号
#include <stdio.h>
// The if governs an empty statement, so the block runs whatever n is.
int main(void)
{
    int n = -3;
    if (n < 0);
    {
        n = -n;
    }
    printf("%d\n", n);
    return 0;
}
