/* Calls square above its definition, with no prototype in scope yet. */
int main(void)
{
    return square(3);
}
int square(int x) { return x * x; }
