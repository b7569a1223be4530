// 说明应含：void 表示
#include <stdio.h>
int main(void)
{
    void result;
    printf("hi\n");
    return 0;
}
