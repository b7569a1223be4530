// 说明应含：% 只能用于整数
#include <stdio.h>
// Applies % to a double, though C defines it for integers only.
int main(void)
{
    double x = 7.5;
    int r = x % 2;
    printf("%d\n", r);
    return 0;
}
