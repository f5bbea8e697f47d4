#pragma once

// File names made safe to print: a name is bytes, and a byte such as LF or ESC in it must not
// split a message line or drive the terminal.

#include <string>
#include <string_view>

namespace core {

// `name` with every control character written as an escape, every other byte as it stands:
// LF, CR and TAB as "\n", "\r" and "\t", the other C0 controls and DEL as "\x" and two lower-case
// hex digits ("\x1b"), and a C1 control in its UTF-8 form (C2 80 to C2 9F) as two such escapes
// ("\xc2\x9b"). Invisible characters that could make a name look like another or reorder a
// message are escaped the same way, byte by byte: the byte-order mark U+FEFF ("\xef\xbb\xbf"),
// zero-width characters and direction marks (U+200B..U+200F), the line and paragraph separators
// and direction embeddings (U+2028..U+202E), the word joiner and invisible operators
// (U+2060..U+2064) and direction isolates (U+2066..U+206F). Backslashes are not doubled, so a
// name with none of these is shown exactly as it is. Bytes that are not UTF-8 (a Latin-1 name)
// pass through unchanged.
std::string PrintableName(std::string_view name);

}  // namespace core
