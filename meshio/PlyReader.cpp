// PLY reader (the Stanford polygon format: a text header declaring elements
// and their typed properties, then the element data as ASCII tokens or packed
// binary). Written to distrust the header: every count it declares is checked
// against the bytes that actually follow before anything is allocated for it,
// so a lying or corrupt header gives an error instead of a giant allocation or
// a read past the end.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "meshio/MeshReader.h"
#include "meshio/VertexNormals.h"

namespace Scindra {
namespace {

// Turns the bytes of a PLY file into a mesh with one sub-mesh of triangles. ParsePly has
// ParseHeader turn the text header into a list of elements and their properties, checks the
// declared counts against the data size, and then reads the values through a PlyCursor. The cursor
// moves forward only, so elements and properties must be consumed in the order the header declares
// them, including those the mesh has no use for. Polygons are split into triangles, and normals or
// uvs the file lacks are filled in at the end. Errors are thrown as MeshIoError.
enum class PlyType { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };
enum class PlyFormat { Ascii, BinaryLittleEndian, BinaryBigEndian };

struct PlyProperty {
  std::string name;
  PlyType type = PlyType::Float32;  // of the value, or of the list entries
  bool isList = false;
  PlyType countType = PlyType::UInt8;  // of the list length
};

// The order of `properties` is the order of the values in every entry, so it must stay as
// declared.
struct PlyElement {
  std::string name;
  uint64_t count = 0;
  std::vector<PlyProperty> properties;
};

// Accepts both the C-style and the sized spelling of each type. The match is case-sensitive, and
// an unknown name gives nullopt, which ParseHeader reports.
std::optional<PlyType> TypeFromName(std::string_view n) {
  if (n == "char" || n == "int8") return PlyType::Int8;
  if (n == "uchar" || n == "uint8") return PlyType::UInt8;
  if (n == "short" || n == "int16") return PlyType::Int16;
  if (n == "ushort" || n == "uint16") return PlyType::UInt16;
  if (n == "int" || n == "int32") return PlyType::Int32;
  if (n == "uint" || n == "uint32") return PlyType::UInt32;
  if (n == "float" || n == "float32") return PlyType::Float32;
  if (n == "double" || n == "float64") return PlyType::Float64;
  return std::nullopt;
}

// Bytes one value takes in binary data. PlyCursor advances by this amount, so a wrong size would
// shift every value after it.
std::size_t SizeOf(PlyType t) {
  switch (t) {
    case PlyType::Int8:
    case PlyType::UInt8:
      return 1;
    case PlyType::Int16:
    case PlyType::UInt16:
      return 2;
    case PlyType::Int32:
    case PlyType::UInt32:
    case PlyType::Float32:
      return 4;
    case PlyType::Float64:
      return 8;
  }
  // Not reached for the enumerators above; it gives the function a result on every path.
  return 8;
}

bool IsInteger(PlyType t) { return t != PlyType::Float32 && t != PlyType::Float64; }

// Needed for ASCII data only, where a token can exceed its declared type, such as 300 for a uchar.
// A binary value fits by construction.
bool InRange(PlyType t, int64_t v) {
  switch (t) {
    case PlyType::Int8:
      return v >= INT8_MIN && v <= INT8_MAX;
    case PlyType::UInt8:
      return v >= 0 && v <= UINT8_MAX;
    case PlyType::Int16:
      return v >= INT16_MIN && v <= INT16_MAX;
    case PlyType::UInt16:
      return v >= 0 && v <= UINT16_MAX;
    case PlyType::Int32:
      return v >= INT32_MIN && v <= INT32_MAX;
    case PlyType::UInt32:
      return v >= 0 && v <= int64_t(UINT32_MAX);
    default:
      return true;
  }
}

// Runs of blanks count as one separator. The words are views into `line`, so they are valid only
// as long as the text behind it.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    // Blanks at the end of the line leave i == j, which would otherwise add an empty word and
    // upset the word counts ParseHeader checks.
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// Names a value for error messages ("vertex 12, property 'x'"); the text is
// only made when an error is raised, not for every value read.
struct What {
  // Both references must outlive the object, so it is built right where a value is read and not
  // kept.
  const std::string& element;
  uint64_t index;
  const PlyProperty& property;
  std::string Str() const {
    return element + " " + std::to_string(index) + (property.isList ? ", list '" : ", property '") +
           property.name + "'";
  }
};

// Reads the element data, one value at a time, in either encoding. Values
// come back as double: every PLY integer type fits one exactly.
class PlyCursor {
 public:
  // `firstLine` and `offset`: where `data` starts in the file, for messages.
  PlyCursor(std::string_view data, PlyFormat format, std::size_t firstLine, std::size_t offset,
            const std::filesystem::path& file)
      : data_(data), format_(format), line_(firstLine), offset_(offset), file_(file) {}

  // pos_ does not pass the end of data_, so this subtraction cannot wrap.
  std::size_t Remaining() const { return data_.size() - pos_; }

  // `what` names the value for the error message ("vertex 12, property 'x'").
  double Read(PlyType type, const What& what) {
    if (format_ == PlyFormat::Ascii) return ReadAscii(type, what);
    const std::size_t n = SizeOf(type);
    if (Remaining() < n)
      Fail("unexpected end of data reading " + what.Str() +
           " (file truncated, or the header's counts are wrong)");
    // Eight bytes hold the largest type. Copying them out first allows the swap in place and
    // avoids misaligned reads, as packed values can start at any byte.
    unsigned char b[8];
    std::memcpy(b, data_.data() + pos_, n);
    pos_ += n;
    // True when the file's byte order differs from the machine's. On a little-endian machine a
    // big-endian file gives true == true, so it swaps; a little-endian file gives false == true,
    // so it does not.
    const bool swap = (format_ == PlyFormat::BinaryBigEndian) == (std::endian::native == std::endian::little);
    if (swap) std::reverse(b, b + n);
    switch (type) {
      case PlyType::Int8:
        return double(std::bit_cast<int8_t>(b[0]));
      case PlyType::UInt8:
        return double(b[0]);
      case PlyType::Int16: {
        int16_t v;
        std::memcpy(&v, b, 2);
        return v;
      }
      case PlyType::UInt16: {
        uint16_t v;
        std::memcpy(&v, b, 2);
        return v;
      }
      case PlyType::Int32: {
        int32_t v;
        std::memcpy(&v, b, 4);
        return v;
      }
      case PlyType::UInt32: {
        uint32_t v;
        std::memcpy(&v, b, 4);
        return v;
      }
      case PlyType::Float32: {
        float v;
        std::memcpy(&v, b, 4);
        return v;
      }
      case PlyType::Float64: {
        double v;
        std::memcpy(&v, b, 8);
        return v;
      }
    }
    return 0;
  }

  // Skips `count` values of one type without decoding them (binary), or
  // checks them as numbers (ASCII).
  void Skip(PlyType type, uint64_t count, const What& what) {
    if (format_ == PlyFormat::Ascii) {
      // ASCII tokens have no fixed width, so they can't be jumped over. A huge count still stops
      // early, as ReadAscii fails once the data runs out.
      for (uint64_t i = 0; i < count; ++i) ReadAscii(type, what);
      return;
    }
    const std::size_t n = SizeOf(type);
    // Dividing avoids the overflow that count * n could have. With 10 bytes left and 4-byte
    // values, 10 / 4 = 2, so a count of 3 fails.
    if (count > Remaining() / n)
      Fail("unexpected end of data reading " + what.Str() +
           " (file truncated, or the header's counts are wrong)");
    pos_ += std::size_t(count) * n;
  }

  // After the last element: only whitespace may follow ASCII data, nothing binary data.
  void ExpectEnd() {
    if (format_ == PlyFormat::Ascii) {
      SkipSpace();
      if (pos_ < data_.size())
        Fail("line " + std::to_string(line_) + ": data beyond the counts the header declares");
    } else if (pos_ < data_.size()) {
      Fail(std::to_string(data_.size() - pos_) + " bytes of data beyond the counts the header declares");
    }
  }

  // Call it after reading a value: the line is then the one holding that value, while the byte
  // offset is the one just past it, counted from the start of the file.
  std::string Where() const {
    return format_ == PlyFormat::Ascii ? "line " + std::to_string(line_) + ": "
                                       : "byte " + std::to_string(offset_ + pos_) + ": ";
  }

  [[noreturn]] void Fail(const std::string& problem) const { throw MeshIoError(file_, problem); }

 private:
  // The one place that steps over newlines, which keeps line_ right for messages. Tokens end
  // before a newline, so none is missed. Skipping '\r' lets CRLF files through.
  void SkipSpace() {
    while (pos_ < data_.size()) {
      const char c = data_[pos_];
      if (c == '\n') {
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        break;
      }
      ++pos_;
    }
  }

  // Line breaks are ordinary separators here: an entry may span several lines, or several entries
  // may share one.
  double ReadAscii(PlyType type, const What& what) {
    SkipSpace();
    if (pos_ >= data_.size())
      Fail("unexpected end of data reading " + what.Str() +
           " (file truncated, or the header's counts are wrong)");
    std::size_t end = pos_;
    while (end < data_.size() && data_[end] != ' ' && data_[end] != '\t' && data_[end] != '\r' &&
           data_[end] != '\n')
      ++end;
    const std::string_view token = data_.substr(pos_, end - pos_);
    pos_ = end;
    if (IsInteger(type)) {
      int64_t v = 0;
      const auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
      // The whole token must be consumed. For "3.0" parsing stops at the dot, so it is refused as
      // an integer.
      if (ec != std::errc() || p != token.data() + token.size()) {
        Fail(Where() + "'" + std::string(token.substr(0, 32)) + "' is not an integer (" + what.Str() + ")");
      }
      if (!InRange(type, v))
        Fail(Where() + std::string(token) + " does not fit the declared type of " + what.Str());
      return double(v);
    }
    double v = 0;
    const auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    if (ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
    if (ec != std::errc() || p != token.data() + token.size()) {
      Fail(Where() + "'" + std::string(token.substr(0, 32)) + "' is not a number (" + what.Str() + ")");
    }
    return v;
  }

  // A view, and file_ below is a reference; the caller must keep both alive while the cursor is in
  // use.
  std::string_view data_;
  PlyFormat format_;
  std::size_t pos_ = 0;
  std::size_t line_;
  std::size_t offset_;
  const std::filesystem::path& file_;
};

struct PlyHeader {
  PlyFormat format = PlyFormat::Ascii;
  std::vector<PlyElement> elements;
  std::size_t dataOffset = 0;  // first byte after "end_header\n"
  std::size_t dataLine = 0;    // line number of that byte (ASCII errors)
};

// Reads line by line up to 'end_header'. The first line must be 'ply', the format must come before
// any element, and each property belongs to the element declared last before it.
PlyHeader ParseHeader(std::string_view bytes, const std::filesystem::path& file) {
  // Always throws, although its type doesn't say so. Code after a call relies on that, for example
  // where `*count` and `*entry` are used once the null checks have passed.
  auto fail = [&](const std::string& problem) -> void { throw MeshIoError(file, problem); };
  PlyHeader h;
  std::size_t pos = 0;
  std::size_t lineNo = 0;
  bool haveFormat = false;
  bool ended = false;
  while (!ended) {
    const std::size_t nl = bytes.find('\n', pos);
    // Every header line needs its newline, 'end_header' included, since the data starts right
    // after it.
    if (nl == std::string_view::npos)
      fail(lineNo == 0 ? "not a PLY file (no 'ply' line)"
                       : "the header has no 'end_header' line (file truncated?)");
    std::string_view line = bytes.substr(pos, nl - pos);
    // Accepts headers with CRLF line ends; without this the first line would be "ply\r" and fail
    // the comparison.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = nl + 1;
    ++lineNo;
    const std::string at = "header line " + std::to_string(lineNo) + ": ";
    if (lineNo == 1) {
      if (line != "ply") fail("not a PLY file (the first line is not 'ply')");
      continue;
    }
    const std::vector<std::string_view> w = SplitWords(line);
    if (w.empty()) continue;
    if (w[0] == "comment" || w[0] == "obj_info") continue;
    if (w[0] == "format") {
      if (w.size() != 3) fail(at + "malformed 'format' line");
      if (w[1] == "ascii")
        h.format = PlyFormat::Ascii;
      else if (w[1] == "binary_little_endian")
        h.format = PlyFormat::BinaryLittleEndian;
      else if (w[1] == "binary_big_endian")
        h.format = PlyFormat::BinaryBigEndian;
      else
        fail(at + "unknown format '" + std::string(w[1]) + "'");
      if (w[2] != "1.0") fail(at + "unsupported PLY version '" + std::string(w[2]) + "'");
      haveFormat = true;
    } else if (w[0] == "element") {
      if (!haveFormat) fail(at + "'element' before the 'format' line");
      if (w.size() != 3) fail(at + "malformed 'element' line");
      PlyElement e;
      e.name = std::string(w[1]);
      // Parsing into an unsigned type refuses "-1", and a count too large for 64 bits is reported
      // as an error, not wrapped.
      const auto [p, ec] = std::from_chars(w[2].data(), w[2].data() + w[2].size(), e.count);
      if (ec != std::errc() || p != w[2].data() + w[2].size())
        fail(at + "element count '" + std::string(w[2]) + "' is not a non-negative integer");
      // ParsePly looks elements up by name, so names must be unique.
      for (const PlyElement& other : h.elements) {
        if (other.name == e.name) fail(at + "element '" + e.name + "' declared twice");
      }
      h.elements.push_back(std::move(e));
    } else if (w[0] == "property") {
      if (h.elements.empty()) fail(at + "'property' before any 'element'");
      PlyProperty prop;
      // A list has five words, as in "property list uchar int vertex_indices": first the type of
      // the length, then that of the entries.
      if (w.size() == 5 && w[1] == "list") {
        const auto count = TypeFromName(w[2]);
        const auto entry = TypeFromName(w[3]);
        if (!count) fail(at + "unknown list count type '" + std::string(w[2]) + "'");
        if (!entry) fail(at + "unknown list entry type '" + std::string(w[3]) + "'");
        // The length is used as a loop count, so a fractional type makes no sense here.
        if (!IsInteger(*count))
          fail(at + "list count type '" + std::string(w[2]) + "' is not an integer type");
        prop.isList = true;
        prop.countType = *count;
        prop.type = *entry;
        prop.name = std::string(w[4]);
      } else if (w.size() == 3 && w[1] != "list") {
        const auto type = TypeFromName(w[1]);
        if (!type) fail(at + "unknown property type '" + std::string(w[1]) + "'");
        prop.type = *type;
        prop.name = std::string(w[2]);
      } else {
        fail(at + "malformed 'property' line");
      }
      // Keeps names unique within an element, lists and single values together, so FindProperty
      // has at most one match.
      for (const PlyProperty& other : h.elements.back().properties) {
        if (other.name == prop.name) fail(at + "property '" + prop.name + "' declared twice");
      }
      h.elements.back().properties.push_back(std::move(prop));
    } else if (w[0] == "end_header") {
      ended = true;
    } else {
      fail(at + "unknown keyword '" + std::string(w[0].substr(0, 32)) + "'");
    }
  }
  // Reached without a format only if no element was declared either, because 'element' already
  // demands one.
  if (!haveFormat) throw MeshIoError(file, "the header has no 'format' line");
  h.dataOffset = pos;
  h.dataLine = lineNo + 1;
  return h;
}

// The fewest bytes one entry of `e` can take: a binary list may be empty, an
// ASCII value needs a character and a separator.
std::size_t MinBytesPerEntry(const PlyElement& e, PlyFormat format) {
  // For ASCII a list counts as 2 bytes, for its length alone. The sum is 0 only for an element
  // with no properties.
  std::size_t n = 0;
  for (const PlyProperty& p : e.properties) {
    if (format == PlyFormat::Ascii)
      n += 2;
    else
      n += p.isList ? SizeOf(p.countType) : SizeOf(p.type);
  }
  return n;
}

// Returns the index in e.properties, or -1. The kind must match as well: a list named "x" is not
// taken for a coordinate.
int FindProperty(const PlyElement& e, std::string_view name, bool list) {
  for (std::size_t i = 0; i < e.properties.size(); ++i) {
    if (e.properties[i].name == name && e.properties[i].isList == list) return int(i);
  }
  return -1;
}

}  // namespace

// `file` is used for error messages only; the content comes from `bytes`.
MeshData ParsePly(std::string_view bytes, const std::filesystem::path& file) {
  if (bytes.empty()) throw MeshIoError(file, "the file is empty");
  const PlyHeader h = ParseHeader(bytes, file);
  PlyCursor in(bytes.substr(h.dataOffset), h.format, h.dataLine, h.dataOffset, file);

  // Every declared entry must fit in the bytes that follow the header, before
  // any of them is stored: a header may claim billions of entries.
  {
    uint64_t budget = in.Remaining() + 1;  // the last ASCII value needs no separator
    for (const PlyElement& e : h.elements) {
      if (e.count > 0 && e.properties.empty())
        throw MeshIoError(file, "element '" + e.name + "' has entries but no properties");
      const uint64_t per = MinBytesPerEntry(e, h.format);
      // Dividing keeps a huge count from overflowing the product. With 100 bytes of ASCII data and
      // three properties per vertex, the budget is 101 and each entry needs 6, so 16 vertices pass
      // and 17 fail. The 16 leave 101 - 96 = 5 for the elements after them.
      if (per > 0 && e.count > budget / per) {
        throw MeshIoError(file, "the header declares " + std::to_string(e.count) + " entries of element '" +
                                    e.name + "', more than the " + std::to_string(in.Remaining()) +
                                    " bytes of data can hold (file truncated, or a corrupt header)");
      }
      // Cannot wrap, as the check above guarantees e.count * per <= budget.
      budget -= e.count * per;
    }
  }

  // These point into h.elements, which is const and so doesn't move. The read loop below
  // recognises the two elements by address.
  const PlyElement* vertexElement = nullptr;
  const PlyElement* faceElement = nullptr;
  for (const PlyElement& e : h.elements) {
    if (e.name == "vertex") vertexElement = &e;
    if (e.name == "face") faceElement = &e;
  }
  if (vertexElement == nullptr) throw MeshIoError(file, "no 'vertex' element");
  if (faceElement == nullptr) throw MeshIoError(file, "no 'face' element (a point cloud, not a mesh)");
  // Guarantees that every index that passes the face check fits in an int32_t.
  if (vertexElement->count > uint64_t(std::numeric_limits<int32_t>::max())) {
    throw MeshIoError(file,
                      "too many vertices (" + std::to_string(vertexElement->count) + ") for 32-bit indices");
  }

  // Which vertex properties we keep.
  const PlyElement& ve = *vertexElement;
  const int px = FindProperty(ve, "x", false), py = FindProperty(ve, "y", false),
            pz = FindProperty(ve, "z", false);
  if (px < 0 || py < 0 || pz < 0)
    throw MeshIoError(file, "the 'vertex' element lacks one of the properties x, y, z");
  int pn[3] = {FindProperty(ve, "nx", false), FindProperty(ve, "ny", false), FindProperty(ve, "nz", false)};
  // All three components or none: with one missing, the others are read but dropped, and normals
  // are computed at the end.
  const bool hasNormals = pn[0] >= 0 && pn[1] >= 0 && pn[2] >= 0;
  int pu = -1, pv = -1;
  // Tries the usual name pairs in turn and stops at the first complete one. After a failed last
  // pair one of the two may still be set, so hasUvs tests both.
  for (const auto& [u, v] :
       {std::pair{"u", "v"}, {"s", "t"}, {"texture_u", "texture_v"}, {"texture_s", "texture_t"}}) {
    pu = FindProperty(ve, u, false);
    pv = FindProperty(ve, v, false);
    if (pu >= 0 && pv >= 0) break;
  }
  const bool hasUvs = pu >= 0 && pv >= 0;
  // Slot of each vertex property in the decoded record: 0-2 position, 3-5 normal, 6-7 uv, -1 unused.
  std::vector<int> slot(ve.properties.size(), -1);
  slot[px] = 0;
  slot[py] = 1;
  slot[pz] = 2;
  if (hasNormals) {
    for (int k = 0; k < 3; ++k) slot[pn[k]] = 3 + k;
  }
  if (hasUvs) {
    slot[pu] = 6;
    slot[pv] = 7;
  }
  // Used in messages by slot, so a bad value in a property called "s" is reported as "u".
  static const char* const kSlotNames[8] = {"x", "y", "z", "nx", "ny", "nz", "u", "v"};

  // Either spelling works. The one not found gives -1, so the maximum picks the other, and it
  // stays -1 when both are missing.
  const int faceList = std::max(FindProperty(*faceElement, "vertex_indices", true),
                                FindProperty(*faceElement, "vertex_index", true));
  if (faceList < 0) throw MeshIoError(file, "the 'face' element has no list property 'vertex_indices'");
  if (!IsInteger(faceElement->properties[faceList].type))
    throw MeshIoError(file, "the face corner indices are not of an integer type");

  MeshData mesh;
  mesh.subMeshes.push_back(SubMesh{"default", "default", {}});
  // Refers into subMeshes[0]; adding another sub-mesh while it is in use could leave it dangling.
  std::vector<int32_t>& indices = mesh.subMeshes[0].indices;
  // Taken from the header and not from the positions read so far, so faces can be checked even
  // when they are declared before the vertices.
  const int64_t vertexCount = int64_t(ve.count);
  std::vector<int32_t> corners;

  // Walks the elements in file order, because the cursor has no way to go back or jump ahead.
  for (const PlyElement& e : h.elements) {
    if (&e == vertexElement) {
      // Reserving the declared count is fine here: the budget check has tied it to the size of the
      // data.
      mesh.positions.reserve(std::size_t(e.count));
      if (hasNormals) mesh.normals.reserve(std::size_t(e.count));
      if (hasUvs) mesh.uvs.reserve(std::size_t(e.count));
      for (uint64_t n = 0; n < e.count; ++n) {
        double rec[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (std::size_t p = 0; p < e.properties.size(); ++p) {
          const PlyProperty& prop = e.properties[p];
          if (prop.isList) {
            const What what{e.name, n, prop};
            const double c = in.Read(prop.countType, what);
            // Possible with a signed length type. It must be caught before the cast to uint64_t,
            // which is undefined for such a double.
            if (c < 0) in.Fail(in.Where() + what.Str() + " has a negative length");
            in.Skip(prop.type, uint64_t(c), what);
            continue;
          }
          const double value = in.Read(prop.type, What{e.name, n, prop});
          // Only values that are kept must be finite; a NaN in an unused property does no harm.
          if (slot[p] >= 0) {
            // Stored as 32-bit floats: a double beyond their range is as bad as NaN.
            if (!std::isfinite(value) || !std::isfinite(float(value))) {
              in.Fail(in.Where() + "vertex " + std::to_string(n) + " has a non-finite or out-of-range " +
                      kSlotNames[slot[p]]);
            }
            rec[slot[p]] = value;
          }
        }
        mesh.positions.emplace_back(float(rec[0]), float(rec[1]), float(rec[2]));
        if (hasNormals) mesh.normals.emplace_back(float(rec[3]), float(rec[4]), float(rec[5]));
        if (hasUvs) mesh.uvs.emplace_back(float(rec[6]), float(rec[7]));
      }
    } else if (&e == faceElement) {
      // Reserved only for as many faces as the remaining bytes can hold, each
      // with at least three corners: a header may claim far more faces than
      // the file has bytes.
      uint64_t minFaceBytes = 0;
      for (std::size_t p = 0; p < e.properties.size(); ++p) {
        const PlyProperty& prop = e.properties[p];
        // The smallest possible triangle. In ASCII its list takes 4 tokens of 2 bytes, the length
        // and three corners. In binary, a uchar length with int corners takes 1 + 3 * 4 = 13
        // bytes, so 1300 remaining bytes reserve room for at most 100 faces, or 300 indices.
        if (h.format == PlyFormat::Ascii)
          minFaceBytes += int(p) == faceList ? 8 : 2;
        else if (!prop.isList)
          minFaceBytes += SizeOf(prop.type);
        else
          minFaceBytes += SizeOf(prop.countType) + (int(p) == faceList ? 3 * SizeOf(prop.type) : 0);
      }
      // Just a starting capacity: polygons with more corners yield more triangles, and the vector
      // grows as needed.
      indices.reserve(
          std::size_t(std::min<uint64_t>(e.count, in.Remaining() / std::max<uint64_t>(minFaceBytes, 1))) * 3);
      for (uint64_t f = 0; f < e.count; ++f) {
        for (std::size_t p = 0; p < e.properties.size(); ++p) {
          const PlyProperty& prop = e.properties[p];
          const What what{e.name, f, prop};
          if (!prop.isList) {
            // The value is dropped, but reading it moves the cursor on to the next property.
            in.Read(prop.type, what);
            continue;
          }
          const double c = in.Read(prop.countType, what);
          if (c < 0) in.Fail(in.Where() + what.Str() + " has a negative length");
          if (int(p) != faceList) {
            in.Skip(prop.type, uint64_t(c), what);
            continue;
          }
          if (c < 3)
            in.Fail(in.Where() + "face " + std::to_string(f) + " has " + std::to_string(int64_t(c)) +
                    " corners; a face needs at least 3");
          // Checked against the remaining bytes before the corner list grows.
          if (uint64_t(c) > in.Remaining())
            in.Fail("unexpected end of data reading " + what.Str() +
                    " (file truncated, or the header's counts are wrong)");
          corners.clear();
          for (uint64_t k = 0; k < uint64_t(c); ++k) {
            const double idx = in.Read(prop.type, what);
            // The bounds are tested on the double, which holds integer types exactly, so the cast
            // to int32_t below can't overflow.
            if (idx < 0 || idx >= double(vertexCount)) {
              in.Fail(in.Where() + "face " + std::to_string(f) + " uses vertex " +
                      std::to_string(int64_t(idx)) + ", but the file has " + std::to_string(vertexCount) +
                      " vertices");
            }
            corners.push_back(int32_t(idx));
          }
          // Splits the polygon into a fan around its first corner, keeping the winding: corners 5,
          // 6, 7, 8 give (5, 6, 7) and (5, 7, 8). A face with c corners yields c - 2 triangles.
          for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
            indices.push_back(corners[0]);
            indices.push_back(corners[k]);
            indices.push_back(corners[k + 1]);
          }
        }
      }
    } else {
      // Elements the mesh doesn't use are still walked through, since later elements start where
      // they end.
      for (uint64_t n = 0; n < e.count; ++n) {
        for (const PlyProperty& prop : e.properties) {
          const What what{e.name, n, prop};
          if (prop.isList) {
            const double c = in.Read(prop.countType, what);
            if (c < 0) in.Fail(in.Where() + what.Str() + " has a negative length");
            in.Skip(prop.type, uint64_t(c), what);
          } else {
            in.Skip(prop.type, 1, what);
          }
        }
      }
    }
  }
  // Must come after the loop over all elements; leftover data means the counts and the content
  // disagree.
  in.ExpectEnd();

  // Each face read adds at least one triangle, so this means the face count was 0.
  if (indices.empty()) throw MeshIoError(file, "the mesh has no faces");
  // Relies on the index checks made while reading faces, as the function indexes the positions
  // directly.
  if (!hasNormals) ComputeAreaWeightedNormals(mesh);
  // Keeps one uv per vertex, so uvs and positions have the same length either way.
  if (!hasUvs) mesh.uvs.assign(mesh.positions.size(), Vector2::zero());
  return mesh;
}

}  // namespace Scindra
