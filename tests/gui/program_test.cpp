// What the test program of the windows needs as a whole.
#include <gtest/gtest.h>

#ifdef TVX_NO_GUI
TEST(Gui, NeedsQt) { GTEST_SKIP() << "built without Qt 6 Widgets"; }
#endif

#ifdef TVX_SANITIZED
// Fontconfig keeps a cache for the life of the process that Qt never hands
// back; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Debian's Qt is not built for ThreadSanitizer, and its mutexes wait on
// futexes directly, so whatever one thread hands another through Qt's
// event queue looks unsynchronised to it.
extern "C" const char* __tsan_default_suppressions() {
  return "race:invokeMethod\n"
         "race:QtPrivate::QFunctorSlotObject\n"
         "race:QMetaCallEvent\n"
         "race:QCoreApplication::postEvent\n"
         "race:QWaitCondition\n"
         "race:QThreadPool\n"
         "race:QRunnable\n"
         "race:libQt6Gui.so.6\n"  // the file dialog's own threads
         "called_from_lib:libQt6Core.so.6\n";
}
#endif
