#include "core/fb/FbConnection.h"

#include <QApplication>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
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
    // The leak check runs now, with every thread quiet, instead of at exit, where threads of the
    // client library may still be ending and the checker's own tracer can crash on them.
    __lsan_do_leak_check();
#endif
    return result;
}
