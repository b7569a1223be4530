/* Declares helper without defining it, so compiling passes and linking fails. */
int helper(int);
int main(void)
{
    return helper(2);
}
