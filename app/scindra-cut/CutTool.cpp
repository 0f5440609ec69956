/*
 * Runs the scindra-cut command from argument list to exit status. ParseArgs turns the arguments
 * into Options or throws UsageError; RunCutTool then reads the mesh, cuts it, checks the output
 * paths, writes both pieces and prints the summary. The path checks must come before the first
 * write, because the writer replaces existing files and the cleanup after a failure deletes the
 * outputs. Demo mode differs only in making its own input file and default prefix; after that it
 * takes the same path as a real file.
 */
#include "app/scindra-cut/CutTool.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <vector>

#include "cutting/core/CutOptions.h"
#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/MeshCut.h"
#include "meshio/CutterMeshConvert.h"
#include "meshio/MeshGenerators.h"
#include "meshio/MeshReader.h"
#include "meshio/ObjWriter.h"

namespace Scindra {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The optional fields tell "not given" from a given value, so RunCutTool can pick defaults that
// depend on the input, such as the centre of the mesh.
struct Options {
  std::string input;
  std::optional<Vector3> point;
  std::optional<Vector3> normal;
  std::optional<std::string> prefix;
  CapMode caps = CapMode::Fan;
  bool demo = false;
  bool help = false;
};

// A usage error: the message is printed after "scindra-cut: ".
struct UsageError {
  std::string message;
};

float ParseNumber(const std::string& option, const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(text.c_str(), &end);
  // The empty text needs its own test: strtof reads nothing from it, yet `end` equals the end of
  // the text and the value would pass as 0. Trailing characters as in "1x", values out of float
  // range, "inf" and "nan" are refused too.
  if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) {
    throw UsageError{option + " expects three finite numbers, got '" + text + "'"};
  }
  return v;
}

// Reads the options in one pass and checks how they combine afterwards. A repeated option
// overrides the earlier one, while a second input file is an error.
Options ParseArgs(const std::vector<std::string>& args) {
  Options o;
  if (args.empty()) {
    o.demo = true;
    return o;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--point" || a == "--normal") {
      // The last of the three values sits at i + 3, so that index must exist: "--point 0 0" alone
      // has size 3 and is refused. The values are taken without looking for options, which lets
      // "-1" be a coordinate.
      if (i + 3 >= args.size()) throw UsageError{a + " expects three numbers: x y z"};
      Vector3 v(ParseNumber(a, args[i + 1]), ParseNumber(a, args[i + 2]), ParseNumber(a, args[i + 3]));
      // Skips the values just read. `a` still refers to the option's own element, so the next line
      // can test its name.
      i += 3;
      (a == "--point" ? o.point : o.normal) = v;
    } else if (a == "--caps") {
      if (i + 1 >= args.size() || (args[i + 1] != "fan" && args[i + 1] != "robust")) {
        throw UsageError{"--caps expects fan or robust"};
      }
      o.caps = args[++i] == "robust" ? CapMode::Robust : CapMode::Fan;
    } else if (a == "--out") {
      if (i + 1 >= args.size() || args[i + 1].empty()) throw UsageError{"--out expects a prefix"};
      o.prefix = args[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option '" + a + "' (see --help)"};
    } else if (o.input.empty()) {
      o.input = a;
    } else {
      throw UsageError{"more than one input file ('" + o.input + "' and '" + a + "')"};
    }
  }
  // Help skips the checks on combinations, so `--help` needs no input file. Errors found in the
  // loop above still win.
  if (o.help) return o;
  if (o.demo && !o.input.empty()) throw UsageError{"--demo makes its own mesh; give no input file with it"};
  if (!o.demo && o.input.empty()) throw UsageError{"no input file (see --help)"};
  // Such a vector gives no usable direction for the plane.
  if (o.normal && o.normal->magnitude() <= Vector3::kNormalizeEpsilon) {
    throw UsageError{"--normal must not be (nearly) the zero vector"};
  }
  return o;
}

std::string Format(const Vector3& v) {
  std::ostringstream s;
  s << std::setprecision(6) << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

std::string Millis(Clock::duration d) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(2) << std::chrono::duration<double, std::milli>(d).count() << " ms";
  return s.str();
}

// Needs at least one vertex, since the bounds start from the first position.
Vector3 BoundsCentre(const MeshData& mesh) {
  Vector3 lo = mesh.positions.front(), hi = lo;
  for (const Vector3& p : mesh.positions) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  return lo * 0.5f + hi * 0.5f;  // halves first: no overflow near the float limit
}

// A fresh folder under the system's temporary folder for the demo's files.
fs::path MakeDemoFolder() {
  // create_directory returns false for a folder that already exists, so an earlier run's folder is
  // never reused; another random name is tried instead, up to 16 times.
  std::random_device rd;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const fs::path dir = fs::temp_directory_path() / ("scindra-cut-demo-" + std::to_string(rd() % 1000000));
    std::error_code ec;
    if (fs::create_directory(dir, ec)) return dir;
  }
  throw MeshIoError(fs::temp_directory_path(), "cannot create a folder for the demo");
}

// Whether `a` and `b` name one file: the same path once resolved, or two
// names (links) of the same file.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // Compares the files themselves, so links are followed. It reports an error if a path does not
  // exist, as is usual for an output not yet written; the resolved paths are compared then, so
  // "./a.obj" and "a.obj" still match.
  if (fs::equivalent(a, b, ec) && !ec) return true;
  const fs::path ca = fs::weakly_canonical(fs::absolute(a, ec), ec);
  if (ec) return false;
  const fs::path cb = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return !ec && ca == cb;
}

// Relies on the cap being the last sub-mesh of a piece; a piece without sub-meshes has none.
std::size_t CapTriangles(const CutterMesh& piece) {
  return piece.SubMeshCount() == 0 ? 0 : piece.GetIndices(piece.SubMeshCount() - 1).size() / 3;
}

}  // namespace

// Repeats the options and defaults that ParseArgs and RunCutTool implement, so a change there has
// to be made here too.
std::string CutToolUsage() {
  return "Usage: scindra-cut INPUT [--point X Y Z] [--normal X Y Z] [--out PREFIX]\n"
         "                   [--caps fan|robust]\n"
         "       scindra-cut [--demo]\n"
         "\n"
         "Cuts the mesh in INPUT (.obj or .ply) by the plane through the point with\n"
         "the normal, closes both cut faces with caps and writes the two pieces as\n"
         "PREFIX-left.obj (the side the normal points into) and PREFIX-right.obj,\n"
         "each with a .mtl; the cap is the group and material \"cap\".\n"
         "\n"
         "  --point X Y Z   a point on the plane (default: the centre of the mesh's bounding box)\n"
         "  --normal X Y Z  the plane's normal, any non-zero length (default: 1 0 0)\n"
         "  --out PREFIX    where to write (default: the input's name without extension,\n"
         "                  in the current folder); a PREFIX with folders writes there,\n"
         "                  a PREFIX that is a folder writes into it under the input's name\n"
         "  --caps MODE     fan (default): each outline filled with a fan around its centre,\n"
         "                  right for convex outlines; robust: outlines of any shape, with\n"
         "                  holes and islands, triangulated so that closed meshes give\n"
         "                  closed pieces\n"
         "  --demo          make a torus, write it to a temporary folder and cut it there\n"
         "                  (also what happens with no arguments)\n"
         "  --help          this text\n"
         "\n"
         "Exit status: 0 done (also when the plane misses the mesh), 1 a file could not\n"
         "be read or written or the cut failed, 2 bad command line.\n";
}

// Command line errors end the run with their own status before any file is touched. Everything
// after that runs inside one try block, which turns exceptions into a single line on `err` and the
// failure status.
int RunCutTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  try {
    o = ParseArgs(args);
  } catch (const UsageError& e) {
    err << "scindra-cut: " << e.message << "\n";
    return kCutToolBadUsage;
  }
  if (o.help) {
    out << CutToolUsage();
    return kCutToolOk;
  }

  try {
    fs::path input;
    fs::path prefix;
    if (o.demo) {
      const fs::path dir = MakeDemoFolder();
      input = dir / "torus.obj";
      // An odd ring count keeps every vertex off the default plane x = 0.
      WriteObjFile(input, MakeTorus(63, 32));
      out << "Demo: wrote a torus to " << input.string() << "\n";
      prefix = o.prefix ? fs::path(*o.prefix) : dir / "torus";
    } else {
      input = o.input;
      // stem() drops folder and extension, so "models/cup.obj" gives "cup" in the current folder,
      // and a prefix "out/" gives "out/cup". Calling back() on the prefix is allowed because
      // ParseArgs refuses an empty one.
      prefix = o.prefix ? fs::path(*o.prefix) : fs::path(input.stem());
      // A prefix naming a folder writes the pieces into it under the input's name.
      if (o.prefix && (o.prefix->back() == '/' || fs::is_directory(prefix))) prefix = prefix / input.stem();
    }

    const auto readStart = Clock::now();
    const MeshData mesh = ReadMeshFile(input);
    const auto readTime = Clock::now() - readStart;
    out << "Read " << input.string() << ": " << mesh.TriangleCount() << " triangles, " << mesh.VertexCount()
        << " vertices, " << mesh.subMeshes.size()
        << (mesh.subMeshes.size() == 1 ? " sub-mesh" : " sub-meshes") << " (" << Millis(readTime) << ")\n";

    // value_or evaluates its argument even when the option was given, so BoundsCentre runs, and
    // needs a vertex, with `--point` as well.
    const CutterPlane plane(o.point.value_or(BoundsCentre(mesh)), o.normal.value_or(Vector3(1, 0, 0)));
    out << "Plane: through " << Format(plane.Position()) << ", normal " << Format(plane.Normal()) << "\n";

    const CutterMesh snapshot = ToCutterMesh(mesh);
    std::optional<MeshCut::Pieces> pieces;
    // The cut gets a pointer to this, so it must outlive the call. It is read below for robust
    // caps only.
    CapReport capReport;
    const auto cutStart = Clock::now();
    // An inner try, so that a failed cut is reported as such with the input's name instead of
    // reaching the general handler.
    try {
      pieces = MeshCut().Cut(snapshot, plane, CutOptions{o.caps, 1, &capReport});
    } catch (const std::exception& e) {
      err << "scindra-cut: " << input.string() << ": the cut failed: " << e.what() << "\n";
      return kCutToolFailed;
    }
    const auto cutTime = Clock::now() - cutStart;
    // A miss is a normal result with status 0. It returns before the output folder is looked at,
    // so a bad `--out` goes unreported in that case.
    if (!pieces) {
      out << "The plane misses the mesh: every triangle lies on one side of it. Nothing was cut and nothing "
             "written.\n";
      return kCutToolOk;
    }

    const fs::path folder = prefix.parent_path();
    if (!folder.empty() && !fs::is_directory(folder))
      throw MeshIoError(folder, "no such folder for the output");
    // The suffix is added to the text of the prefix instead of replacing an extension, so "v1.2"
    // gives "v1.2-left.obj".
    const fs::path leftFile = fs::path(prefix.string() + "-left.obj");
    const fs::path rightFile = fs::path(prefix.string() + "-right.obj");
    // The .mtl names are derived the same way as in WriteObjFile. If the two differ, the checks
    // and the cleanup below miss files.
    const std::vector<fs::path> outputs = {leftFile, fs::path(leftFile).replace_extension(".mtl"), rightFile,
                                           fs::path(rightFile).replace_extension(".mtl")};
    // Nothing written may replace the input (or, on a failure, delete it).
    for (const fs::path& f : outputs) {
      if (SameFile(f, input)) {
        throw MeshIoError(
            f, "writing the piece here would replace the input " + input.string() + "; choose another --out");
      }
    }
    try {
      WriteObjFile(leftFile, PieceToMeshData((*pieces)[0], mesh.subMeshes));
      WriteObjFile(rightFile, PieceToMeshData((*pieces)[1], mesh.subMeshes));
    } catch (const MeshIoError&) {
      // Both pieces or neither: a left piece without its right one is a
      // half-written result. None of these is the input (checked above).
      std::error_code ignored;
      for (const fs::path& f : outputs) {
        // symlink_status looks at the path itself and does not follow links, so a symbolic link at
        // an output path is left in place.
        if (fs::is_regular_file(fs::symlink_status(f, ignored))) fs::remove(f, ignored);
      }
      // Passes the original error on to the handler at the end, which prints it and returns the
      // failure status.
      throw;
    }

    const CutterMesh& left = (*pieces)[0];
    const CutterMesh& right = (*pieces)[1];
    const double ms = std::chrono::duration<double, std::milli>(cutTime).count();
    out << "Cut: " << Millis(cutTime);
    // Avoids a division by zero when the clock did not advance during the cut. 4000 triangles in 2
    // ms print as 2000.
    if (ms > 0) {
      std::ostringstream rate;
      rate << std::fixed << std::setprecision(0) << double(mesh.TriangleCount()) / ms;
      out << " (" << rate.str() << " source triangles per ms)";
    }
    out << "\n";
    out << "Left piece:  " << left.Triangles.size() / 3 << " triangles, " << CapTriangles(left)
        << " of them cap, written to " << leftFile.string() << "\n";
    out << "Right piece: " << right.Triangles.size() / 3 << " triangles, " << CapTriangles(right)
        << " of them cap, written to " << rightFile.string() << "\n";
    // Robust caps take their counts from the report. CountCapPolygons recognises outlines by the
    // shared centre of a fan, so it is used for fan caps alone.
    if (o.caps == CapMode::Robust) {
      out << "Cap (robust): " << capReport.polygons << (capReport.polygons == 1 ? " polygon" : " polygons")
          << " with " << capReport.holes << (capReport.holes == 1 ? " hole" : " holes") << " on each piece";
      if (capReport.openChains > 0)
        out << "; " << capReport.openChains << " open outline(s) closed by a straight edge";
      out << "\n";
    } else {
      out << "Cap: " << CountCapPolygons(left) << (CountCapPolygons(left) == 1 ? " polygon" : " polygons")
          << " on each piece\n";
    }
    return kCutToolOk;
  } catch (const MeshIoError& e) {
    err << "scindra-cut: " << e.what() << "\n";
    return kCutToolFailed;
  } catch (const std::exception& e) {
    err << "scindra-cut: " << e.what() << "\n";
    return kCutToolFailed;
  }
}

}  // namespace Scindra
