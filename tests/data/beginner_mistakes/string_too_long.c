// 说明应含：结尾的
#include <stdio.h>
// "hello!" takes seven chars with its terminator, and word has five.
int main(void)
{
    char word[5] = "hello!";
    printf("%s\n", word);
    return 0;
}
