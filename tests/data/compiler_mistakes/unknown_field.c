/* Assigns to z, while struct point has only x and y. */
struct point { int x, y; };
int main(void)
{
    struct point p;
    p.z = 1;
    return 0;
}
