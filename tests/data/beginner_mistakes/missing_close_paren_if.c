// 说明应含：需要一个右括号
#include <stdio.h>
int main(void)
{
    int n = 3;
    if ((n > 0)
        printf("正数\n");
    return 0;
}
