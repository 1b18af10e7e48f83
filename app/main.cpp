// Placeholder entry until the program entry is written.
int main() { return 0; }
