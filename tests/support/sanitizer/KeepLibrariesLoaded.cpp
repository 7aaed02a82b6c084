// Linked into the test programs of a sanitizer build only. Libraries stay mapped after dlclose, so
// LeakSanitizer still scans their globals and can name their frames. Without this, the GL driver
// SDL loads for a window, which keeps its allocations in its globals and is unloaded when the
// window goes, shows them as leaks from "<unknown module>" that no suppression can name.
extern "C" int dlclose(void*)
{
    return 0;
}
