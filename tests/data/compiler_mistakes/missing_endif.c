/*
 * Opens #if 1 and reaches the end of the file without #endif.
 */
#if 1
int main(void)
{
    return 0;
}
