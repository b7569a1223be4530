#include <stdio.h>
int main(void)
{
    if (1 > 0 {
        printf("x");
    }
    return 0;
}
