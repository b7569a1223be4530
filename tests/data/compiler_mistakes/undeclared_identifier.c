/* Assigns to count with no declaration of it in scope. */
int main(void)
{
    count = 3;
    return 0;
}
