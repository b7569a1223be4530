/* Assigns to n, a const object, after its initialisation. */
int main(void)
{
    const int n = 3;
    n = 4;
    return n;
}
