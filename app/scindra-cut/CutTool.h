// The scindra-cut command: read a mesh file, cut it by one plane, write both
// pieces as OBJ files and print a summary. Kept apart from main() so that
// tests run it in-process and read its output.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace Scindra {

// Exit statuses of RunCutTool.
inline constexpr int kCutToolOk = 0;        // cut and written, the plane missed, or --help
inline constexpr int kCutToolFailed = 1;    // unreadable input, failed cut or failed write
inline constexpr int kCutToolBadUsage = 2;  // bad command line

// Runs the command with `args` (without the program name). The summary goes
// to `out`; every failure is ONE line on `err` ("scindra-cut: " + what went
// wrong, naming the file). With no arguments, or with --demo, it generates a
// torus, writes it as an OBJ into a fresh temporary folder and cuts that.
// Main thread only (it silences the console log while it runs).
int RunCutTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The --help text.
std::string CutToolUsage();

}  // namespace Scindra
