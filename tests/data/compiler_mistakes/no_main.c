/*
 * Defines mian but no main, so the linker finds no entry function.
 */
#include <stdio.h>
int mian(void)
{
    return 0;
}
