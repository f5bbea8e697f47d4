#pragma once

// How vantix-tlm answers SIGINT, SIGTERM and SIGHUP.

#include <cstdint>

namespace cli {

// What SIGINT and SIGTERM do to a run.
enum class OnInterrupt : std::uint8_t {
  End,   // end the program at once, as without a handler (an unfinished output leaves no file)
  Stop,  // ask the run to stop where it is, cleanly (the following commands)
};

// Installs the program's signal handlers; main calls it once, before any output is opened.
// SIGHUP, and with End SIGINT and SIGTERM too, remove the hidden names of unfinished outputs and
// end the program as they would without a handler (core::EndBySignal); a signal the program was
// started with ignored stays ignored (nohup). With Stop, SIGINT and SIGTERM only ask the run to
// stop, even when they were ignored (a shell starts background commands so, and a user still
// means them): the first of them is kept, later ones change nothing. A call the process is
// blocked in (a read, a poll) returns early on them, and a write that waits for a reader gives up
// (core::OutputFile::StopWritingWhen), so the run ends within a second.
void InstallSignalHandlers(OnInterrupt onInterrupt);

// True once SIGINT or SIGTERM asked a Stop run to stop.
bool StopRequested();

}  // namespace cli
