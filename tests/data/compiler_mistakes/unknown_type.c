/* Uses integer as a type name, though nothing declares it. */
int main(void)
{
    integer n = 5;
    return n;
}
