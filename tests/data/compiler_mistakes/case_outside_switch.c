/* Puts a case label where no switch encloses it. */
int main(void)
{
    int n = 1;
    case 1: n = 2;
    return n;
}
