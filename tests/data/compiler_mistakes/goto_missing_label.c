/* Jumps to done, a label that main does not define. */
int main(void)
{
    goto done;
    return 0;
}
