// 说明应含：strcpy
#include <stdio.h>
// Assigns a string to an array name, which C does not allow.
int main(void)
{
    char name[20];
    name = "Tom";
    printf("%s\n", name);
    return 0;
}
