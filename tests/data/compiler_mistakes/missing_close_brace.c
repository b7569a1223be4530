#include <stdio.h>
int main(void)
{
    if (1) {
        printf("x");
    return 0;
}
