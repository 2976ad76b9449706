/* Preloaded into the sanitizer test run only: makes dlclose a no-op, so the graphics and sound
 * drivers that SDL and EGL unload at exit stay mapped. LeakSanitizer then sees their own
 * allocations as reachable from their globals (or can name them for the suppression file)
 * instead of reporting leaks from an "unknown module". */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
