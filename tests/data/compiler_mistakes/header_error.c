/*
 * Includes a header whose last declaration is still open when main begins.
 */
#include "inc/bad.h"
int main(void)
{
    return 0;
}
