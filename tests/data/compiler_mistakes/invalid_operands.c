/* Adds two structs, while + takes arithmetic or pointer operands. */
struct s { int a; };
int main(void)
{
    struct s x, y;
    x = x + y;
    return 0;
}
