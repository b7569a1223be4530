// 说明应含：宏 SIZE
#include <stdio.h>
// The semicolon belongs to the macro, so a[SIZE] expands to a[5;].
#define SIZE 5;
int main(void)
{
    int a[SIZE];
    a[0] = 1;
    printf("%d\n", a[0]);
    return 0;
}
