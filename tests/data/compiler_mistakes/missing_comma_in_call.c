/*
 * Passes printf a format and n with no comma between them.
 */
#include <stdio.h>
int main(void)
{
    int n = 1;
    printf("%d" n);
    return 0;
}
