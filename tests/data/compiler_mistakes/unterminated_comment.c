int main(void)
{
    /* comment
    return 0;
}
