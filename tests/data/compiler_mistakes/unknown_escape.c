/*
 * Prints a string holding \q, an escape C does not define.
 */
#include <stdio.h>
int main(void)
{
    printf("a\qb");
    return 0;
}
