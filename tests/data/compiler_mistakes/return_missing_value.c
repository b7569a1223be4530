/* Returns no value from f, whose return type is int. */
int f(void)
{
    return;
}
int main(void) { return f(); }
