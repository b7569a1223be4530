/* Places continue in main with no loop around it. */
int main(void)
{
    continue;
    return 0;
}
