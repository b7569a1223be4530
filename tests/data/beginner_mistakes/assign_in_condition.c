// 说明应含：条件里用了“=”
#include <stdio.h>
// The if stores 42 in answer, so it succeeds whatever was typed.
int main(void)
{
    int answer = 0;
    scanf("%d", &answer);
    if (answer = 42)
        printf("对了\n");
    return 0;
}
