// 说明应含：移到 main 的外面
#include <stdio.h>
int main(void)
{
    int square(int x)
    {
        return x * x;
    }
    printf("%d\n", square(3));
    return 0;
}
