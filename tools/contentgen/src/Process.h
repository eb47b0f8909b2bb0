#pragma once
// Running the external programs of the pipeline (espeak-ng, sox) without a shell.
#include <string>
#include <vector>

namespace contentgen {

// Runs `args[0]` (looked up on PATH) with the arguments, waits, and returns its exit status
// (-1 when it could not be started). Standard output and error are collected into `output`.
int RunProgram(const std::vector<std::string>& args, std::string& output);

// Runs it and throws ContentError naming `what` when it fails or cannot be started.
void RunOrFail(const std::vector<std::string>& args, const std::string& what);

}  // namespace contentgen
