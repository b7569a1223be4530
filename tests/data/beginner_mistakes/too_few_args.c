// 说明应含：比它需要的少
#include <stdio.h>
// Calls add with one argument where its prototype takes two.
int add(int a, int b) { return a + b; }
int main(void)
{
    printf("%d\n", add(1));
    return 0;
}
