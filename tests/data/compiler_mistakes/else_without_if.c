/* The else follows a declaration, so it has no if to join. */
int main(void)
{
    int n = 1;
    else n = 2;
    return n;
}
