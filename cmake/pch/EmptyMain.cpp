// The precompiled header's own program.
int main() { return 0; }
