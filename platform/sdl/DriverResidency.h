#pragma once
// Keeps the GL and sound drivers that SDL and Mesa load at run time resident until the process
// ends, in sanitizer builds: LeakSanitizer checks at exit, and only a library still loaded can be
// named in its suppressions (Mesa, its LLVM, SDL's drivers leak a little of their own).
namespace platform {

// Called when a GL context is made; does nothing outside sanitizer builds.
void keepDriversResident();

}  // namespace platform
