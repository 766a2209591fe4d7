// Linked with one engine library whole and QtCore alone (see
// cmake/grelo_libraries.cmake): the link fails when any object of the
// library needs a widget or another GUI symbol.
int main() { return 0; }
