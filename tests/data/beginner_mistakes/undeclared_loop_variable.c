// 说明应含：“i”没有声明
#include <stdio.h>
// Counts with i, which no declaration has brought into scope.
int main(void)
{
    for (i = 0; i < 3; i++)
        printf("%d\n", i);
    return 0;
}
