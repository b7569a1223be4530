// 说明应含：单引号
#include <stdio.h>
// Initialises a char from "A", an array that decays to a pointer.
int main(void)
{
    char grade = "A";
    printf("%c\n", grade);
    return 0;
}
