/* Preloaded into the sanitized test runs (scripts/setup.sh sanitize): dlclose keeps every library
 * loaded. Mesa's software renderer and Qt's plugins are unloaded before the leak check at exit,
 * and what they still hold is then reported from an "unknown module" that no suppression can
 * name; kept loaded, their leaks carry their library's name and meet the entries of lsan.supp. */
int dlclose(void *handle)
{
    (void)handle;
    return 0;
}
