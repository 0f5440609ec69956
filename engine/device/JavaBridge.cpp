/*
 * Holds the one installed bridge, the recording bridge that takes the place of Java, and the
 * non-inline parts of the owning reference wrapper. Wrapper calls check their reference, then go
 * to whichever bridge is installed at that moment; the recording bridge turns them into a log line
 * and an entry in its call list. Its references are positions in a list of names that only grows,
 * so a record can still name its target after a release.
 */
#include "engine/device/JavaBridge.h"

#include <sstream>

#include "engine/device/DesktopJavaBridge.h"
#include "engine/log/Debug.h"

namespace {

// Built on first use, so there is no dependence on the order in which static objects are
// initialised.
std::shared_ptr<JavaBridge>& Installed() {
  static std::shared_ptr<JavaBridge> bridge = std::make_shared<DesktopJavaBridge>();
  return bridge;
}

std::string Describe(const std::vector<JavaValue>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += ToString(args[i]);
  }
  return out;
}

}  // namespace

// The suffixes keep types apart in logs and errors: an int32_t 50 prints as 50, an int64_t as 50L,
// a float as 50f.
std::string ToString(const JavaValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "nothing"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int32_t v) const { return std::to_string(v); }
    std::string operator()(int64_t v) const { return std::to_string(v) + "L"; }
    std::string operator()(float v) const {
      std::ostringstream s;
      s << v << "f";
      return s.str();
    }
    std::string operator()(double v) const {
      std::ostringstream s;
      s << v;
      return s.str();
    }
    std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
  };
  return std::visit(Visitor{}, value);
}

// Do not keep the result across Install, which may destroy the bridge it refers to.
JavaBridge& JavaBridge::Current() { return *Installed(); }

void JavaBridge::Install(std::shared_ptr<JavaBridge> bridge) {
  // Null is replaced, so Current() always has a bridge to return. A JavaObject stores only a
  // number and looks up the bridge on each call, so dispose of objects from the old bridge before
  // switching.
  Installed() = bridge ? std::move(bridge) : std::make_shared<DesktopJavaBridge>();
}

std::string RecordingJavaBridge::NameOf(JavaRef ref) const {
  // References count from 1: reference 1 is names_[0], and 0 stays free to mean null.
  if (ref <= 0 || ref > static_cast<JavaRef>(names_.size())) return "null";
  return names_[static_cast<size_t>(ref - 1)];
}

JavaRef RecordingJavaBridge::NewRef(std::string name) {
  names_.push_back(std::move(name));
  return static_cast<JavaRef>(names_.size());
}

void RecordingJavaBridge::Record(std::string operation, JavaRef on, std::string member,
                                 std::vector<JavaValue> args, bool delivered) {
  Call_ call{std::move(operation), NameOf(on), std::move(member), std::move(args)};
  // Logged before the move below empties call. A vibrate of 40L on an object named "x" reads "Call
  // x.vibrate(40L)"; without arguments the parentheses are left out.
  Debug::Log(std::string(delivered ? "Java bridge (desktop stand-in): "
                                   : "Java bridge (not delivered on this platform): ") +
             call.operation + " " + call.target + (call.member.empty() ? "" : "." + call.member) +
             (call.args.empty() ? "" : "(" + Describe(call.args) + ")"));
  calls_.push_back(std::move(call));
}

JavaRef RecordingJavaBridge::FindClass(const std::string& className) {
  // A reference stands for the name only; there is no Java class behind it.
  const JavaRef ref = NewRef(className);
  Record("FindClass", ref, "", {});
  return ref;
}

JavaValue RecordingJavaBridge::GetStaticField(JavaRef cls, const std::string& field) {
  // Recorded before the throw, so the failed read still shows up in Calls().
  Record("GetStatic", cls, field, {});
  throw JavaBridgeError("no Java runtime on this platform: cannot read " + NameOf(cls) + "." + field);
}

JavaRef RecordingJavaBridge::GetStaticObjectField(JavaRef cls, const std::string& field) {
  Record("GetStatic", cls, field, {});
  throw JavaBridgeError("no Java runtime on this platform: cannot read " + NameOf(cls) + "." + field);
}

JavaValue RecordingJavaBridge::CallStatic(JavaRef cls, const std::string& method,
                                          const std::vector<JavaValue>& args) {
  Record("CallStatic", cls, method, args);
  // The empty value suits calls that ignore the result; the typed JavaObject::CallStatic<R> turns
  // it into a JavaBridgeError for an R such as int32_t.
  return std::monostate{};
}

JavaValue RecordingJavaBridge::Call(JavaRef object, const std::string& method,
                                    const std::vector<JavaValue>& args) {
  Record("Call", object, method, args);
  return std::monostate{};
}

JavaRef RecordingJavaBridge::CallObject(JavaRef object, const std::string& method,
                                        const std::vector<JavaValue>& args) {
  Record("Call", object, method, args);
  throw JavaBridgeError("no Java runtime on this platform: " + NameOf(object) + "." + method +
                        " returned no object");
}

void RecordingJavaBridge::Release(JavaRef ref) { Record("Release", ref, "", {}); }

JavaObject& JavaObject::operator=(JavaObject&& other) noexcept {
  // Without this test a self-move would release the reference and leave the object null.
  if (this != &other) {
    Dispose();
    ref_ = other.ref_;
    other.ref_ = 0;
  }
  return *this;
}

void JavaObject::Dispose() {
  if (ref_ == 0) return;
  const JavaRef ref = ref_;
  // Cleared before the release, so a second Dispose, or the destructor after it, does nothing.
  ref_ = 0;
  JavaBridge::Current().Release(ref);
}

JavaRef JavaObject::Checked() const {
  if (ref_ == 0) throw JavaBridgeError("Java call on a null or released reference");
  return ref_;
}
