// 说明应含：for (...) 后面紧跟着分号
#include <stdio.h>
// The for has an empty body; sum += i runs once, with i at 11.
int main(void)
{
    int i, sum = 0;
    for (i = 1; i <= 10; i++);
        sum += i;
    printf("%d\n", sum);
    return 0;
}
