// 说明应含：&&
#include <stdio.h>
// Joins two tests with and, an operator only where iso646.h defines it.
int main(void)
{
    int a = 1, b = 2;
    if (a > 0 and b > 0)
        printf("都是正数\n");
    return 0;
}
