// 说明应含：请用“.”访问
#include <stdio.h>
// Reaches a member of a struct variable through ->, which takes a pointer.
struct student { char name[20]; int age; };
int main(void)
{
    struct student s;
    s->age = 18;
    printf("%d\n", s.age);
    return 0;
}
