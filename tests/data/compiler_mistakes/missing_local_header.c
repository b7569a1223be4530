/*
 * Includes mylib.h in quotes, so the search normally starts beside this source.
 */
#include "mylib.h"
int main(void)
{
    return 0;
}
