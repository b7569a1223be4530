/* Stores a double's address in an int pointer without a cast. */
int main(void)
{
    int *p;
    double d;
    p = &d;
    return 0;
}
