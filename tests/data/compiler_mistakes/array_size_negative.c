/* Declares an array of size -1; a constant size must exceed zero. */
int main(void)
{
    int a[-1];
    return 0;
}
