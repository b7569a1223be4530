// 说明应含：比它需要的多
#include <stdio.h>
// Calls twice with two arguments where its prototype takes one.
int twice(int a) { return 2 * a; }
int main(void)
{
    printf("%d\n", twice(1, 2));
    return 0;
}
