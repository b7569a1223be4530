// 说明应含：const
#include <stdio.h>
// Assigns to limit after its declaration has made it const.
int main(void)
{
    const int limit = 10;
    limit = 20;
    printf("%d\n", limit);
    return 0;
}
