/* Initialises an int from a struct, a conversion C does not have. */
struct s { int a; };
int main(void)
{
    struct s x;
    int n = x;
    return n;
}
