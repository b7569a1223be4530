// 说明应含：只有指针才能用“*”
#include <stdio.h>
// Applies unary * to value, an int, where C needs a pointer.
int main(void)
{
    int value = 3;
    *value = 4;
    printf("%d\n", value);
    return 0;
}
