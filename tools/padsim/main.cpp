#include <cstdio>

// The D-Bus front end comes with the BlueZ look-alike; until then the simulator is a library.
int main()
{
    std::fprintf(stderr, "rhythmpad-padsim: the D-Bus front end is not built yet\n");
    return 2;
}
