/* A declarator with neither semicolon nor body, so the includer's next tokens continue it. */
int broken(void)
