/* Assigns an array to an int; a decays to a pointer there. */
int main(void)
{
    int n;
    int a[3];
    n = a;
    return n;
}
