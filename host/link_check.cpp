// Nothing to run: each room's library is linked whole into a program of this
// file alone, with only the rooms below it, to show that it calls nothing
// above itself.
int main() { return 0; }
