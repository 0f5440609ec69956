// scindra-cut: cuts a mesh file by a plane and writes both pieces (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "app/scindra-cut/CutTool.h"
#include "engine/log/Debug.h"

int main(int argc, char** argv) {
  // The cut's own info lines would interleave with the summary.
  Debug::SetConsoleEnabled(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return Scindra::RunCutTool(args, std::cout, std::cerr);
}
