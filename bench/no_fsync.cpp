// Flushes to the disk made no-ops, for a benchmark to measure what a
// program's flushes cost: preloaded into the program's run.
extern "C" {

int fsync(int /*fd*/) { return 0; }
int fdatasync(int /*fd*/) { return 0; }
int syncfs(int /*fd*/) { return 0; }
}
