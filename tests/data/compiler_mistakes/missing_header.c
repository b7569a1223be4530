/*
 * Includes stdio.hh, which is not the name of the standard header.
 */
#include <stdio.hh>
int main(void)
{
    return 0;
}
