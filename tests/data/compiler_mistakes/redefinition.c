/* Declares x twice in the same block. */
int main(void)
{
    int x = 1;
    int x = 2;
    return x;
}
