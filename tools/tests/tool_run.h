// tool_run.h -- running the real glentool from a test, as people run it, and
// reading and writing whole host files.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

struct ToolResult {
    int status;          // the exit status, -1 when it did not exit
    std::string output;  // standard output and error together
};

// In a folder of its own (empty: the current one).
inline ToolResult RunToolIn(const std::string& dir, const std::string& arguments) {
    std::string command = (dir.empty() ? "" : "cd " + dir + " && ") + std::string(GLENTOOL_PATH) + " " + arguments + " 2>&1";
    ToolResult result{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline ToolResult RunTool(const std::string& arguments) { return RunToolIn("", arguments); }

inline int RunTool(const std::string& arguments, std::string* output) {
    ToolResult result = RunTool(arguments);
    *output = result.output;
    return result.status;
}

inline std::string Slurp(const std::string& path) {
    std::string s;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return s;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
    fclose(f);
    return s;
}

// Makes the parent folders as needed; false when the file cannot be written.
inline bool Spit(const std::string& path, const std::string& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// A tool's tab-separated output: one row a line, one cell a field.
inline std::vector<std::vector<std::string>> ToolRows(const std::string& out) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// A tab-separated line of a tool's listing, cell by cell.
inline std::vector<std::string> ToolFields(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, '\t')) f.push_back(cell);
    return f;
}
