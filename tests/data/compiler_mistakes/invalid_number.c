/* 1x2 is read as one number token, but is no valid constant. */
int main(void)
{
    int n = 1x2;
    return n;
}
