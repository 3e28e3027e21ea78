// Running the replay tool from a test, and reading the trace it writes.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace replayfixtures {

// The exit code of a shell command, or -1 when it did not exit by itself.
inline int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The lines of a text file, such as a trace.
inline std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The value of "key=" in a trace line, or "" when absent.
inline std::string field(const std::string& line, const std::string& key) {
    const std::string tag = " " + key + "=";
    const size_t at = line.find(tag);
    if (at == std::string::npos) return "";
    const size_t from = at + tag.size();
    return line.substr(from, line.find(' ', from) - from);
}

// The same as a number, or -1 when absent.
inline int intField(const std::string& line, const std::string& key) {
    const std::string v = field(line, key);
    return v.empty() ? -1 : std::stoi(v);
}

}  // namespace replayfixtures
