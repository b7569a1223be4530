// 说明应含：没有名为“agee”的成员
#include <stdio.h>
// Assigns to agee, while struct student declares only age.
struct student { int age; };
int main(void)
{
    struct student s;
    s.agee = 18;
    printf("%d\n", s.age);
    return 0;
}
