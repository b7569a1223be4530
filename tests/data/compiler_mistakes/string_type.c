/* Uses string as a type, a name C does not define. */
int main(void)
{
    string s = "abc";
    return 0;
}
