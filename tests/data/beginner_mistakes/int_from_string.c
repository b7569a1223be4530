// 说明应含：字符串
#include <stdio.h>
// Initialises an int from a string literal, which decays to a pointer.
int main(void)
{
    int age = "18";
    printf("%d\n", age);
    return 0;
}
