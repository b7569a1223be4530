/*
 * Ends the printf statement with a full-width semicolon, which is no C token.
 */
#include <stdio.h>
int main(void)
{
    printf("hi")；
    return 0;
}
