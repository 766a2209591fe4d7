// The windowed program on its own, for screenshots and for trying the windows
// out; the program grelo starts its window the same way.
#include "ui/startup.h"

int main(int argc, char** argv) { return RunGreloApplication(argc, argv); }
