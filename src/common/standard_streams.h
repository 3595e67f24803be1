// The standard descriptors 0, 1 and 2, made safe before a program opens anything of its own.
#pragma once

namespace norvello {

// On POSIX systems: each of 0, 1 and 2 that is closed is opened on /dev/null, so that no later file,
// pipe or connection takes its number, where a message for standard error (or a read of standard input)
// would reach it. Call it first in main. On Windows a program without a console has no standard handles
// and the C runtime's writes to them fail without harm, so there it does nothing.
void EnsureStandardDescriptors();

}  // namespace norvello
