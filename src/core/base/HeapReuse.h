#pragma once

// A list's rows and page output take tens of megabytes of heap and free them when done. With the
// C library's default, freeing them hands the memory back to the system, and the next read or page
// maps it in again a page at a time, which on a virtual machine costs more than the work itself.
// Called before such work: the first call lets up to 64 MB of freed heap stay with the process and
// buffers up to 32 MB come from the heap (a process-wide allocator setting, made once). A server
// that wants memory back after a load still trims it. A competition snapshot load does not call
// it: there it saved little and raised the peak memory of repeated loads by about 15 MB.
void KeepFreedHeapInProcess();
