/* Assigns a string literal to an array, which is no modifiable lvalue. */
int main(void)
{
    char s[10];
    s = "abc";
    return 0;
}
