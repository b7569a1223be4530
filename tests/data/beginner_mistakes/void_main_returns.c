// 说明应含：返回类型是 void
#include <stdio.h>
void main(void)
{
    printf("hi\n");
    return 0;
}
