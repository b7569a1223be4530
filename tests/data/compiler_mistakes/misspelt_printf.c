/*
 * Calls prinf, a name that stdio.h does not declare.
 */
#include <stdio.h>
int main(void)
{
    prinf("hi\n");
    return 0;
}
