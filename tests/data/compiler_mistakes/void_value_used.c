/* Initialises n from f, whose return type is void. */
void f(void) { }
int main(void)
{
    int n = f();
    return n;
}
