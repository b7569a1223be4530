// 说明应含：stdio.h
int main(void)
{
    int n;
    // No header declares scanf here, so the call has no prototype.
    scanf("%d", &n);
    return 0;
}
