#include "core/fb/FbConnection.h"

#include <QApplication>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// This runtime guesses where a block of dynamic thread-local storage starts by reading a header
// in front of it, which glibc no longer writes: a block of the Firebird engine that happens to
// start 16 bytes into a page gives the leak checker a made-up range, and its scan then crashes
// ("Tracer caught signal 11"). Without the interception those blocks are still found, as
// allocations of the dynamic linker. Options from ASAN_OPTIONS are read after these.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

// Every test executable gets a real application object; windows render offscreen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    // The embedded engine's threads are stopped here rather than while the process exits.
    ShutdownFirebirdClient();
#if defined(__SANITIZE_ADDRESS__)
    // The leak check runs now, with the engine's threads gone, rather than at exit.
    __lsan_do_leak_check();
#endif
    return result;
}
