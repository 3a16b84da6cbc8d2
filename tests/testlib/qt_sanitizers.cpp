// What every test program that runs Qt needs under the sanitizers.
#ifdef TVX_SANITIZED
// Fontconfig keeps a cache for the life of the process that Qt never hands
// back; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Debian's Qt is not built for ThreadSanitizer: TSan sees none of Qt's own
// memory accesses and none of its futex-based locks, only the C library calls
// Qt makes (malloc and free, memmove, pthread_*). What one Qt thread does
// under such a lock thus looks unsynchronised. Each line below makes TSan
// ignore the C library calls made from inside one Qt library, so it matches
// no frame of ours; our own hand-overs through Qt's event queue are made
// visible instead (gui/queued_call.h). Each one is needed:
// - libQt6Core: the event that QMetaObject::invokeMethodImpl allocates on a
//   script's thread and the GUI thread reads and frees; the posted-event
//   list that both threads memmove under Qt's lock; a block that
//   QRunnable::create allocates on the GUI thread and Qt's pool thread
//   frees; the QWaitCondition that the file dialog's QFileInfoGatherer
//   thread wakes and the GUI thread then destroys. Each racing call is made
//   from inside libQt6Core.
// - libQt6Gui: a block that the file dialog allocates in libQt6Gui on the
//   GUI thread and frees in libQt6Gui on a thread that Qt started.
// - libglib-2.0: memory that the GLib event loops of Qt's own threads
//   allocate on one thread and free on another.
// - tzset_internal: the C library's time-zone state, which Qt's date code
//   sets up on whichever thread asks first (printing a PDF stamps its date)
//   and which the C library guards with a lock of its own that TSan cannot
//   see.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libglib-2.0.so.0\n"
         "race:tzset_internal\n";
}
#endif
