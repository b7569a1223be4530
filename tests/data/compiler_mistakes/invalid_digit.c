/* The leading 0 makes 09 octal, and 9 is no octal digit. */
int main(void)
{
    int n = 09;
    return n;
}
