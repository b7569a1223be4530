// 说明应含：不能用变量
#include <stdio.h>
// A case label names the variable two, where C needs a constant.
int main(void)
{
    int choice = 2, two = 2;
    switch (choice) {
    case 1: printf("一\n"); break;
    case two: printf("二\n"); break;
    }
    return 0;
}
