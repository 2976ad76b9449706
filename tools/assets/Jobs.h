#pragma once
// Runs outside tools (espeak-ng, lame, python3) as child processes, a few at a time.
#include <string>
#include <vector>

namespace gen {

struct Command {
    std::vector<std::string> argv;
    std::string label;  // for error messages
};

// Runs every command, at most `parallel` at once; false with the first failure's label.
bool runAll(const std::vector<Command>& commands, int parallel, std::string& error);
// Whether a program can be found on PATH (or is an existing path).
bool haveProgram(const std::string& program);

}  // namespace gen
