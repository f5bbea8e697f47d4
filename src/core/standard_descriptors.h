#pragma once

// The standard descriptors 0, 1 and 2 of the process.

namespace core {

// Makes sure descriptors 0, 1 and 2 are open, so that no file opened later takes one of them: a
// log opened while standard output is closed (`vantix-tlm csv LOG >&-`) would otherwise become
// descriptor 1 and be taken for standard output, and an output file that became descriptor 2
// would receive the program's messages. Each closed one is opened on /dev/null the other way
// round (0 for writing, 1 and 2 for reading), so that using it still fails as using a closed one
// does, with EBADF ("Bad file descriptor"). Descriptors that are open are left alone; when
// /dev/null cannot be opened nothing changes. For a program's main to call before it opens
// anything.
void ReserveStandardDescriptors();

}  // namespace core
