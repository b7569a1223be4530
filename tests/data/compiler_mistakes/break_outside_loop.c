/* Places break in main with no loop or switch around it. */
int main(void)
{
    break;
    return 0;
}
