/* The declaration goes from int straight to =, with no name between. */
int main(void)
{
    int = 5;
    return 0;
}
