/* Uses bool and true without stdbool.h, which defines them before C23. */
int main(void)
{
    bool ok = true;
    return ok;
}
