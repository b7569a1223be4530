// 说明应含：string.h
#include <stdio.h>
// Calls strcpy with only stdio.h included; string.h is what declares it.
int main(void)
{
    char a[10];
    strcpy(a, "hi");
    printf("%s\n", a);
    return 0;
}
