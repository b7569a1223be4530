// 说明应含：return
#include <stdio.h>
// Control leaves biggest without a return, yet main uses its value.
int biggest(int a, int b)
{
    int m = a > b ? a : b;
}
int main(void)
{
    printf("%d\n", biggest(1, 2));
    return 0;
}
