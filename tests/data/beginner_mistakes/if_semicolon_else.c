// 说明应含：后面多了一个分号
#include <stdio.h>
// The semicolon ends the if, so the else has none to join.
int main(void)
{
    int score = 75;
    if (score >= 60);
        printf("及格\n");
    else
        printf("不及格\n");
    return 0;
}
