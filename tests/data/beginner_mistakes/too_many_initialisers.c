// 说明应含：比数组的元素多
#include <stdio.h>
// Gives four initialisers to an array of three elements.
int main(void)
{
    int a[3] = {1, 2, 3, 4};
    printf("%d\n", a[0]);
    return 0;
}
