/* Stores 5 in a pointer; only a null pointer constant converts without a cast. */
int main(void)
{
    int *p;
    p = 5;
    return 0;
}
