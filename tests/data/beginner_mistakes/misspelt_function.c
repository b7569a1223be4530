// 说明应含：拼写
#include <stdio.h>
// Calls print, a name that stdio.h does not declare.
int main(void)
{
    print("hello\n");
    return 0;
}
