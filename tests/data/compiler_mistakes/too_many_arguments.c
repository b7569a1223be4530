/* Passes three arguments to add, whose prototype takes two. */
int add(int a, int b) { return a + b; }
int main(void)
{
    return add(1, 2, 3);
}
