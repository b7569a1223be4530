/* Assigns to a + b, which is a value and not an object. */
int main(void)
{
    int a = 1, b = 2;
    a + b = 3;
    return a;
}
