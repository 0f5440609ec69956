/*
 * Builds a mesh from a reference string made of a prefix, a shape and an optional query. Build
 * splits the string, picks the branch for the shape and creates a Parameters with the names that
 * shape accepts. The constructor parses the whole query, so syntax errors, unknown names and
 * duplicates surface before a value is converted. The typed getters then convert a value on demand
 * or return the branch's default. Build also puts the reference into invalid_argument errors that
 * come from the mesh builders.
 */
#include "engine/builtin/ProceduralMeshPath.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/mesh/ProceduralMesh.h"

namespace {

class Parameters {
 public:
  Parameters(std::string reference, std::string_view query, std::vector<std::string> known)
      : reference_(std::move(reference)), known_(std::move(known)) {
    bool more = !query.empty();
    // Each round takes the text up to the next '&'. For "width=7&height=1" that is "width=7", then
    // "height=1", where no '&' is left and the loop ends. After a trailing '&' the query is empty
    // but more is true, so another round runs and refuses the empty item.
    while (more) {
      const size_t amp = query.find('&');
      const std::string_view item = query.substr(0, amp);
      more = amp != std::string_view::npos;
      if (more) query = query.substr(amp + 1);
      if (item.empty()) Fail("an empty parameter (two '&' in a row, or a trailing '&' or '?')");
      // Only the name has to be non-empty here: "=7" fails, while "width=" is stored with an empty
      // value that the getter refuses.
      const size_t eq = item.find('=');
      if (eq == std::string_view::npos || eq == 0) Fail("\"" + std::string(item) + "\" is not name=value");
      const std::string name(item.substr(0, eq));
      if (std::find(known_.begin(), known_.end(), name) == known_.end()) {
        std::string list;
        for (const std::string& k : known_) list += (list.empty() ? "" : ", ") + k;
        Fail("unknown parameter \"" + name + "\" (parameters: " + list + ")");
      }
      // emplace keeps the existing entry and reports false, which is how a repeated name is
      // noticed.
      if (!values_.emplace(name, std::string(item.substr(eq + 1))).second)
        Fail("\"" + name + "\" is given twice");
    }
  }

  // The fallback serves only an absent parameter; one that is present but malformed throws.
  float Float(const std::string& name, float fallback) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    return ParseFloat(name, it->second);
  }

  int32_t Int(const std::string& name, int32_t fallback) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    const std::string& text = it->second;
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "24.0" is refused because parsing stops at the point, and a value beyond int32_t sets ec.
    // Zero and negative numbers pass, as no range is checked here.
    if (ec != std::errc() || end != text.data() + text.size()) {
      Fail(name + " must be a whole number, got \"" + text + "\"");
    }
    return value;
  }

  bool Bool(const std::string& name, bool fallback) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    Fail(name + " must be true or false, got \"" + it->second + "\"");
  }

  // One of `choices`, as written.
  std::string Choice(const std::string& name, const std::string& fallback,
                     const std::vector<std::string>& choices) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    if (std::find(choices.begin(), choices.end(), it->second) != choices.end()) return it->second;
    std::string list;
    for (const std::string& c : choices) list += (list.empty() ? "" : ", ") + c;
    Fail(name + " must be one of " + list + ", got \"" + it->second + "\"");
  }

  // One number (all three the same) or three separated by ",".
  Vector3 Vector(const std::string& name, const Vector3& fallback) const {
    // "2" gives (2, 2, 2) and "1,0.2,2" gives (1, 0.2, 2). "1,2" fails on the count, and "1,2," on
    // its empty third part.
    const auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    std::vector<float> parts;
    std::string_view rest = it->second;
    while (true) {
      const size_t comma = rest.find(',');
      parts.push_back(ParseFloat(name, std::string(rest.substr(0, comma))));
      if (comma == std::string_view::npos) break;
      rest = rest.substr(comma + 1);
    }
    if (parts.size() == 1) return {parts[0], parts[0], parts[0]};
    if (parts.size() != 3)
      Fail(name + " takes one number or three (x,y,z), got " + std::to_string(parts.size()));
    return {parts[0], parts[1], parts[2]};
  }

  [[noreturn]] void Fail(const std::string& what) const {
    // The catch block in Build recognises this opening text, so the two must stay the same.
    throw std::invalid_argument("mesh \"" + reference_ + "\": " + what);
  }

 private:
  float ParseFloat(const std::string& name, const std::string& text) const {
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
      Fail(name + " must be a number, got \"" + text + "\"");
    }
    // from_chars reads "inf" and "nan" as numbers, so they need a test of their own.
    if (!std::isfinite(value)) Fail(name + " must be finite, got \"" + text + "\"");
    return value;
  }

  std::string reference_;
  std::vector<std::string> known_;
  std::map<std::string, std::string> values_;
};

}  // namespace

std::shared_ptr<Mesh> ProceduralMeshPath::Build(std::string_view path) {
  const std::string reference(path);
  if (!IsProcedural(path)) {
    throw std::invalid_argument("mesh \"" + reference + "\": a procedural mesh starts with \"Procedural/\"");
  }
  // "Procedural/Box?size=2" leaves "Box?size=2", so question is 3, shape "Box" and query "size=2".
  const std::string_view rest = path.substr(kPrefix.size());
  const size_t question = rest.find('?');
  const std::string shape(rest.substr(0, question));
  const std::string_view query =
      question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);
  // Parameters can't tell an empty query from an absent one, so a bare '?' has to be refused
  // before it is reached.
  if (question != std::string_view::npos && query.empty()) {
    throw std::invalid_argument("mesh \"" + reference + "\": nothing follows '?'");
  }

  std::shared_ptr<Mesh> mesh;
  try {
    if (shape == "Quad") {
      const Parameters p(reference, query, {"width", "height", "plane"});
      const bool flat = p.Choice("plane", "XY", {"XY", "XZ"}) == "XZ";
      mesh = ProceduralMesh::Quad(p.Float("width", 1.0f), p.Float("height", 1.0f),
                                  flat ? ProceduralMesh::QuadPlane::XZ : ProceduralMesh::QuadPlane::XY);
    } else if (shape == "Box") {
      const Parameters p(reference, query, {"size"});
      mesh = ProceduralMesh::Box(p.Vector("size", Vector3::one()));
    } else if (shape == "Sphere") {
      const Parameters p(reference, query, {"radius", "longitudeSegments", "latitudeSegments"});
      mesh = ProceduralMesh::Sphere(p.Float("radius", 0.5f), p.Int("longitudeSegments", 24),
                                    p.Int("latitudeSegments", 16));
    } else if (shape == "Cylinder") {
      const Parameters p(reference, query, {"radius", "height", "radialSegments", "heightSegments"});
      mesh = ProceduralMesh::Cylinder(p.Float("radius", 0.5f), p.Float("height", 2.0f),
                                      p.Int("radialSegments", 24), p.Int("heightSegments", 1));
    } else if (shape == "Capsule") {
      const Parameters p(reference, query, {"radius", "height", "radialSegments", "hemisphereRings"});
      mesh = ProceduralMesh::Capsule(p.Float("radius", 0.5f), p.Float("height", 2.0f),
                                     p.Int("radialSegments", 24), p.Int("hemisphereRings", 8));
    } else if (shape == "Rope") {
      const Parameters p(reference, query,
                         {"length", "radius", "boneCount", "radialSegments", "lengthSegments", "capped"});
      // Each field serves as its own fallback below, which keeps the defaults in RopeTubeDef
      // alone.
      RopeTubeDef def;
      def.length = p.Float("length", def.length);
      def.radius = p.Float("radius", def.radius);
      def.boneCount = p.Int("boneCount", def.boneCount);
      def.radialSegments = p.Int("radialSegments", def.radialSegments);
      def.lengthSegments = p.Int("lengthSegments", def.lengthSegments);
      def.capped = p.Bool("capped", def.capped);
      // Rope also returns the bone positions, which are dropped here: a reference yields the
      // tube's mesh without a bone chain.
      mesh = ProceduralMesh::Rope(def).mesh;
    } else {
      throw std::invalid_argument("mesh \"" + reference + "\": unknown shape \"" + shape +
                                  "\" (shapes: Quad, Box, Sphere, Cylinder, Capsule, Rope)");
    }
  } catch (const std::invalid_argument& e) {
    // ProceduralMesh names the parameter it refuses; say which reference it came from.
    const std::string what = e.what();
    // rfind with position 0 tests for a leading match. Errors from Parameters and from the unknown
    // shape above already carry the reference and go on unchanged; others, such as those from
    // ProceduralMesh, get it put in front once.
    if (what.rfind("mesh \"", 0) == 0) throw;
    throw std::invalid_argument("mesh \"" + reference + "\": " + what);
  }
  mesh->name = reference;
  return mesh;
}
