// A program outside the project that cuts one triangle with the cutting core.
#include <cstdio>

#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/MeshCut.h"
#include "engine/log/Debug.h"

int main() {
  using namespace Scindra;
  Debug::SetConsoleEnabled(false);
  CutterMesh mesh =
      CutterMesh::FromArrays({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
                             {{0, 0}, {0, 0}, {0, 0}}, {}, {{0, 1, 2}});
  // The plane x = 0.5 leaves vertex 1, at x = 1, on one side and vertices 0 and 2, at x = 0, on
  // the other, so a cut is due; without one the exit code is 1.
  const auto pieces = MeshCut().Cut(mesh, CutterPlane({0.5f, 0, 0}, {1, 0, 0}));
  if (!pieces) {
    std::puts("consumer: nothing was cut");
    return 1;
  }
  std::printf("consumer: cut into %zu pieces\n", pieces->size());
  return 0;
}
