#pragma once
// How a test program ends once its tests ran: `return FimDosTestes(RUN_ALL_TESTS());`
//
// Linux: the code is returned, and the program ends as any other.  Windows: the
// outputs are flushed and the process ends at once, without unloading its DLLs.
// Under Wine a thread that ends as the program ends (GoogleTest's watcher of another
// thread, which wakes when that thread ends) runs the program's thread-exit code
// outside the loader's lock; the exit ends it there, holding the lock of
// winpthreads' thread keys, and libstdc++'s unloading then waits on that lock for
// ever.  The tests had all passed: CTest counted the program as timed out.
int FimDosTestes(int codigo);
